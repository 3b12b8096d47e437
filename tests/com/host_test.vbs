' A host of the automation server, as a script host would be one: the user context, the database object, the
' progress sink and a spreadsheet application are classes of this script that answer from canned data and
' record what they are asked. Prints one line per failed check, "N passed, N failed" and "done" last.
Option Explicit

Dim passed, failed, log
passed = 0
failed = 0
log = ""

Sub Check(ok, what)
  If ok Then
    passed = passed + 1
  Else
    failed = failed + 1
    WScript.Echo "FAILED: " & what
  End If
End Sub

Sub Note(text)
  log = log & text & vbLf
End Sub

Class FieldInfo
  Public DataType
End Class

Class Database
  Public m_error
  Public lastSql

  Public Function RunSql(sql, setName)
    lastSql = sql
    Note "RunSql " & setName & " " & sql
    If InStr(sql, "fail") > 0 Then
      m_error = "kaputt"
      RunSql = False
    Else
      RunSql = True
    End If
  End Function

  Public Function getString(setName, columnSeparator, rowSeparator, start, count)
    Note "getString " & setName
    If setName = "ta1" Then
      getString = "Firma AS"
    ElseIf InStr(lastSql, "c..Status") > 0 Then
      getString = "1" & columnSeparator & "Timer" & rowSeparator & "2" & columnSeparator & "Varer"
    Else
      getString = "a" & columnSeparator & "b" & rowSeparator & "c" & columnSeparator & "d"
    End If
  End Function

  Public Sub CloseRS(setName)
    Note "CloseRS " & setName
  End Sub

  Public Function GetSql(sql, field, def)
    Note "GetSql " & sql
    If InStr(sql, "boom") > 0 Then Err.Raise 5000, "Database", "host broke"
    GetSql = "42"
  End Function

  Public Function fieldsInRS(setName, names)
    ReDim names(2)
    names(1) = "Prosject Nr"
    names(2) = "Project Name"
    fieldsInRS = True
  End Function
End Class

Class Layouts
  Public Function getlayout(layoutSet, layoutName, kind)
    getlayout = ""
  End Function
End Class

Class UserContext
  Public clientNumber
  Private database
  Private store

  Private Sub Class_Initialize()
    Set database = New Database
    Set store = New Layouts
    clientNumber = "1"
  End Sub

  Public Function getprop(name, def)
    If name = "client_year" Then
      getprop = 2024
    ElseIf name = "client_number" Then
      getprop = clientNumber
    Else
      getprop = def
    End If
  End Function

  Public Property Get db()
    Set db = database
  End Property

  Public Property Get stdlib()
    Set stdlib = store
  End Property
End Class

Class Progress
  Public Sub setInformation(text)
    Note "info " & text
  End Sub

  Public Sub setProgress(value)
    Note "progress " & value
  End Sub
End Class

Class Font
  Public Bold
  Public Size
  Public Italic
End Class

Class Interior
  Public Color
End Class

Class Borders
  Public Weight
End Class

Class Range
  Public sheet
  Public address
  Public Font
  Public Interior
  Public Borders
  Public HorizontalAlignment
  Public NumberFormat
  Public ColumnWidth

  Private Sub Class_Initialize()
    Set Font = New Font
    Set Interior = New Interior
    Set Borders = New Borders
  End Sub

  Public Property Let Value(v)
    sheet.Store address, v
  End Property

  Public Property Get Value()
    Value = sheet.Read(address)
  End Property

  Public Sub Merge()
    Note "merge " & address
  End Sub
End Class

Class Sheet
  Public Name
  Private cellValues

  Private Sub Class_Initialize()
    Set cellValues = CreateObject("Scripting.Dictionary")
  End Sub

  Public Sub Store(address, v)
    cellValues(address) = v
  End Sub

  Public Function Read(address)
    If cellValues.Exists(address) Then Read = cellValues(address) Else Read = Empty
  End Function

  Public Sub Activate()
    Note "activate " & Name
  End Sub

  Public Function Cells(row, column)
    Dim r
    Set r = New Range
    Set r.sheet = Me
    r.address = row & "," & column
    Set Cells = r
  End Function

  Public Function Range(first, last)
    Dim r
    Set r = New Range
    Set r.sheet = Me
    r.address = first.address & ":" & last.address
    Set Range = r
  End Function
End Class

Class Window
  Public DisplayGridlines
End Class

Class Workbooks
  Public Count

  Private Sub Class_Initialize()
    Count = 0
  End Sub

  Public Sub Add()
    Count = Count + 1
  End Sub
End Class

Class Worksheets
  Public app

  Public Function Add()
    Dim s
    Set s = New Sheet
    Set app.ActiveSheet = s
    Set Add = s
  End Function
End Class

Class Application
  Public Workbooks
  Public Worksheets
  Public ActiveWindow
  Public ActiveSheet

  Private Sub Class_Initialize()
    Set Workbooks = New Workbooks
    Set Worksheets = New Worksheets
    Set Worksheets.app = Me
    Set ActiveWindow = New Window
    Set ActiveSheet = Nothing
  End Sub
End Class

Dim report, us, sink, excel, sql, answer, n, s, params, ok, sep, names
Set report = CreateObject("Velmoric.MainClass")
Set us = New UserContext
Set sink = New Progress
Set excel = New Application
Set report.us = us
Set report.SetMother = sink
report.setExcelObj excel

' The row cursor of a new object.
Check report.RecordCount = 0, "RecordCount of a new object"
Check report.Eof = False, "Eof of a new object"
report.MoveFirst
Check report.Eof = True, "Eof after MoveFirst on an empty table"
report.MovePrevious
report.MovePrevious
report.MoveNext
report.MoveLast
report.CloseRS
report.TerminateNow = True

' Pass-through with arguments held in variables.
sql = "select x from ty..TransMain"
answer = report.RunSql(sql)
Check answer = "a" & Chr(6) & "b" & Chr(7) & "c" & Chr(6) & "d", "RunSql rows: " & Replace(Replace(answer, Chr(6), "|"), Chr(7), "/")
Check InStr(log, "RunSql tpr select x from ty..TransMain") > 0, "RunSql runs the statement under tpr"
Check InStr(log, "CloseRS tpr") > 0, "RunSql closes tpr"
Check sql = "select x from ty..TransMain", "the caller's variable keeps its text"
sql = "select fail"
answer = report.RunSql(sql)
Check report.m_error = "kaputt", "a failed RunSql leaves the database's reason: " & report.m_error
sql = "select it"
Check report.GetSql(sql) = "42", "GetSql"
n = 39
Check report.hentkolonneNavn(n) = "AM", "hentkolonneNavn(39)"
Check report.hentkolonneNavn(256) = "IV", "hentkolonneNavn by value"
s = " 1 234,50 "
Check report.FixBrokenVal(s) = 1234.5, "FixBrokenVal"
report.m_error = "old"
Check report.m_error = "old", "m_error read and write"

'' An error a host object raises reaches the caller with its number through the component. (Wine's VBScript
' gives a class's raised error to outside callers as its number only, without the description.)
On Error Resume Next
sql = "boom"
answer = report.GetSql(sql)
Check Err.Number = 5000, "host error number through GetSql: " & Err.Number
Err.Clear
On Error GoTo 0

' A public member without a handler gives its error to the caller: RunSql without a user context.
Dim bare
Set bare = CreateObject("Velmoric.MainClass")
On Error Resume Next
sql = "select 1"
answer = bare.RunSql(sql)
Check Err.Number = 91, "RunSql without us raises 91: " & Err.Number
Err.Clear
On Error GoTo 0

' A failing report run: client number 0 fails the parameter step; the trail is in m_error and in A1.
us.clientNumber = "0"
report.m_error = ""
params = "1|2|3"
ok = report.OpenRs(params)
Check ok = False, "OpenRs fails for client number 0"
Check InStr(report.m_error, "p_SetVariables - Feil ved henting av innlogging") = 1, "trail: " & report.m_error
Check excel.Workbooks.Count = 1, "a workbook was added"
Check excel.ActiveSheet.Name = "Rapport", "the sheet is named Rapport"
Check excel.ActiveWindow.DisplayGridlines = False, "gridlines hidden"
Check excel.ActiveSheet.Read("1,1") = report.m_error, "A1 holds the trail"
Check InStr(log, "info Legger til eget rapportark." & vbLf & "progress 5") > 0, "progress 5 after the first status"
Check InStr(log, "progress 1" & vbLf) = 0, "no progress 1 after a failed parameter step"
report.OpenRs params, 10

' The database class.
Dim db, fromProject, toProject, fromPeriod, toPeriod, table
Set db = CreateObject("Velmoric.DB")
Set db.us = us
db.m_error = "stale"
Check db.getClientName() = "Firma AS", "getClientName"
Check db.m_error = "", "getClientName clears m_error"
fromProject = "1"
toProject = "9"
fromPeriod = "2024-01"
toPeriod = "2024-12"
table = db.getReportData(fromProject, toProject, fromPeriod, toPeriod)
Check InStr(table, "Prosject Nr" & Chr(6) & "Project Name") = 1, "getReportData header: " & Left(table, 40)
Check InStr(log, "SELECT @PosjektFra = 1; SELECT @PosjektTil = 9; ") > 0, "getReportData batch carries the range"
Check InStr(log, ",ti1.Amount as 'Timer'") > 0, "getReportData has a column per status"

WScript.Echo passed & " passed, " & failed & " failed"
WScript.Echo "done"

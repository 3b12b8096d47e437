SELECT tle.EmployeeNumber AS "EmployeeNumber", cne.Name AS "EmployeeName"
FROM "velmoric".tl_Employee AS tle
LEFT JOIN "velmoric".c_Name AS cne ON cne.ID = tle.NameID
WHERE 1=1
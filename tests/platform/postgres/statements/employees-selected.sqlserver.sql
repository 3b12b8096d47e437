SELECT tle.EmployeeNumber AS EmployeeNumber, cne.Name AS EmployeeName
FROM c..tl_Employee AS tle
LEFT JOIN c..c_Name AS cne ON cne.ID = tle.NameID
WHERE 1=1 AND tle.EmployeeNumber BETWEEN 101 AND 103

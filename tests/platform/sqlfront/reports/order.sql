SELECT tle.EmployeeNumber AS EmployeeNumber, cne.Name AS EmployeeName
FROM c..tl_Employee AS tle
LEFT JOIN c..c_Name AS cne ON cne.ID = tle.NameID
WHERE 1=1
GO
SELECT tm.OrderRef AS OrderRef, o.kundenavn + ' - ' + o.kommentarer AS OrderName, tm.ActivitiesRef AS ActivityID, ISNULL(SUM(ti.Amount),0) AS SumHours
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 1
	 ) AS Day1
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 2
	 ) AS Day2
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 3
	 ) AS Day3
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 4
	 ) AS Day4
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 5
	 ) AS Day5
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 6
	 ) AS Day6
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 7
	 ) AS Day7
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 8
	 ) AS Day8
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 9
	 ) AS Day9
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 10
	 ) AS Day10
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 11
	 ) AS Day11
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 12
	 ) AS Day12
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 13
	 ) AS Day13
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 14
	 ) AS Day14
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 15
	 ) AS Day15
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 16
	 ) AS Day16
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 17
	 ) AS Day17
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 18
	 ) AS Day18
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 19
	 ) AS Day19
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 20
	 ) AS Day20
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 21
	 ) AS Day21
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 22
	 ) AS Day22
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 23
	 ) AS Day23
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 24
	 ) AS Day24
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 25
	 ) AS Day25
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 26
	 ) AS Day26
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 27
	 ) AS Day27
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 28
	 ) AS Day28
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 29
	 ) AS Day29
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 30
	 ) AS Day30
, (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND ISNULL(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 31
	 ) AS Day31
FROM ty..TransMain AS tm
LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID
LEFT JOIN c..ORDRE AS o ON o.Ordrenr = tm.OrderRef
LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef
LEFT JOIN t..ActivityTypes AS at ON at.ActivityType = a.ActivityType
WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) <> 0 AND ISNULL(tm.CustomerRef,0) <> 0 AND DATEPART(YEAR, tm.Date) = 2024 AND DATEPART(MONTH, tm.Date) = 3 AND ISNULL(tm.OrderRef, 0) <> 0
 AND ISNULL(tm.TransType,0) <> 5
 AND tm.tl_EmployeeRef = 101
GROUP BY tm.tl_EmployeeRef, tm.OrderRef, o.kommentarer, o.kundenavn,  tm.ActivitiesRef
GO
SELECT tm.ActivitiesRef AS ActivityID, a.ActivityName AS ActivityName, ISNULL(SUM(tm.Amount),0) AS SumHours, 0
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 1
	 ) AS Day1
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 2
	 ) AS Day2
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 3
	 ) AS Day3
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 4
	 ) AS Day4
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 5
	 ) AS Day5
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 6
	 ) AS Day6
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 7
	 ) AS Day7
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 8
	 ) AS Day8
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 9
	 ) AS Day9
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 10
	 ) AS Day10
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 11
	 ) AS Day11
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 12
	 ) AS Day12
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 13
	 ) AS Day13
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 14
	 ) AS Day14
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 15
	 ) AS Day15
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 16
	 ) AS Day16
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 17
	 ) AS Day17
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 18
	 ) AS Day18
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 19
	 ) AS Day19
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 20
	 ) AS Day20
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 21
	 ) AS Day21
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 22
	 ) AS Day22
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 23
	 ) AS Day23
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 24
	 ) AS Day24
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 25
	 ) AS Day25
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 26
	 ) AS Day26
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 27
	 ) AS Day27
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 28
	 ) AS Day28
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 29
	 ) AS Day29
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 30
	 ) AS Day30
, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1
	 LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.ActivitiesRef = tm.ActivitiesRef
	 AND ISNULL(tm1.TransType,0) <> 5
	 AND at1.Statistic = 2
	 AND ISNULL(a1.ToInvoice,0) = 0
	 AND tm1.tl_EmployeeRef = 101
	 AND DATEPART(YEAR, tm1.Date) = 2024
	 AND DATEPART(MONTH, tm1.Date) = 3
	 AND DATEPART(DAY, tm1.Date) = 31
	 ) AS Day31
FROM ty..TransMain AS tm
LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID
LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef
LEFT JOIN t..ActivityTypes AS at ON at.ActivityType = a.ActivityType
WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) = 0 AND DATEPART(YEAR, tm.Date) = 2024 AND DATEPART(MONTH, tm.Date) = 3 AND ISNULL(tm.TransType,0) <> 5
 AND tm.tl_EmployeeRef = 101
GROUP BY tm.tl_EmployeeRef, tm.ActivitiesRef, a.ActivityName
GO

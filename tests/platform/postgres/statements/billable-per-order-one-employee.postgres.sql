SELECT tm.OrderRef AS "OrderRef", o.kundenavn || ' - ' || o.kommentarer AS "OrderName", tm.ActivitiesRef AS "ActivityID", COALESCE(SUM(ti.Amount),0) AS "SumHours"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-01' AND tm1.Date < DATE '2024-02-02')
	 ) AS "Day1"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-02' AND tm1.Date < DATE '2024-02-03')
	 ) AS "Day2"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-03' AND tm1.Date < DATE '2024-02-04')
	 ) AS "Day3"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-04' AND tm1.Date < DATE '2024-02-05')
	 ) AS "Day4"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-05' AND tm1.Date < DATE '2024-02-06')
	 ) AS "Day5"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-06' AND tm1.Date < DATE '2024-02-07')
	 ) AS "Day6"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-07' AND tm1.Date < DATE '2024-02-08')
	 ) AS "Day7"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-08' AND tm1.Date < DATE '2024-02-09')
	 ) AS "Day8"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-09' AND tm1.Date < DATE '2024-02-10')
	 ) AS "Day9"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-10' AND tm1.Date < DATE '2024-02-11')
	 ) AS "Day10"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-11' AND tm1.Date < DATE '2024-02-12')
	 ) AS "Day11"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-12' AND tm1.Date < DATE '2024-02-13')
	 ) AS "Day12"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-13' AND tm1.Date < DATE '2024-02-14')
	 ) AS "Day13"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-14' AND tm1.Date < DATE '2024-02-15')
	 ) AS "Day14"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-15' AND tm1.Date < DATE '2024-02-16')
	 ) AS "Day15"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-16' AND tm1.Date < DATE '2024-02-17')
	 ) AS "Day16"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-17' AND tm1.Date < DATE '2024-02-18')
	 ) AS "Day17"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-18' AND tm1.Date < DATE '2024-02-19')
	 ) AS "Day18"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-19' AND tm1.Date < DATE '2024-02-20')
	 ) AS "Day19"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-20' AND tm1.Date < DATE '2024-02-21')
	 ) AS "Day20"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-21' AND tm1.Date < DATE '2024-02-22')
	 ) AS "Day21"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-22' AND tm1.Date < DATE '2024-02-23')
	 ) AS "Day22"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-23' AND tm1.Date < DATE '2024-02-24')
	 ) AS "Day23"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-24' AND tm1.Date < DATE '2024-02-25')
	 ) AS "Day24"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-25' AND tm1.Date < DATE '2024-02-26')
	 ) AS "Day25"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-26' AND tm1.Date < DATE '2024-02-27')
	 ) AS "Day26"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-27' AND tm1.Date < DATE '2024-02-28')
	 ) AS "Day27"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-28' AND tm1.Date < DATE '2024-02-29')
	 ) AS "Day28"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '2024-02-29' AND tm1.Date < DATE '2024-03-01')
	 ) AS "Day29"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '0001-01-01' AND tm1.Date < DATE '0001-01-01')
	 ) AS "Day30"
, (SELECT COALESCE(SUM(ti1.Amount),0) FROM "velmoric".TransMain AS tm1
	 LEFT JOIN "velmoric".TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID
	 LEFT JOIN "velmoric".Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef
	 LEFT JOIN "velmoric".ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType
	 WHERE tm1.OrderRef = tm.OrderRef
	 AND at1.Statistic = 2
	 AND COALESCE(tm1.TransType,0) <> 5
	 AND COALESCE(a1.ToInvoice,0) <> 0
	 AND tm1.ActivitiesRef = tm.ActivitiesRef
	 AND tm1.tl_EmployeeRef = 101
	 AND (tm1.Date >= DATE '0001-01-01' AND tm1.Date < DATE '0001-01-01')
	 ) AS "Day31"
FROM "velmoric".TransMain AS tm
LEFT JOIN "velmoric".TransInvoice AS ti ON ti.TransMainRef = tm.ID
LEFT JOIN "velmoric".ORDRE AS o ON o.Ordrenr = tm.OrderRef
LEFT JOIN "velmoric".Activities AS a ON a.ActivityID = tm.ActivitiesRef
LEFT JOIN "velmoric".ActivityTypes AS at ON at.ActivityType = a.ActivityType
WHERE at.Statistic = 2 AND COALESCE(a.ToInvoice,0) <> 0 AND COALESCE(tm.CustomerRef,0) <> 0 AND (tm.Date >= DATE '2024-02-01' AND tm.Date < DATE '2024-03-01') AND COALESCE(tm.OrderRef, 0) <> 0
 AND COALESCE(tm.TransType,0) <> 5
 AND tm.tl_EmployeeRef = 101
GROUP BY tm.tl_EmployeeRef, tm.OrderRef, o.kommentarer, o.kundenavn,  tm.ActivitiesRef ORDER BY tm.tl_EmployeeRef ASC NULLS FIRST, tm.OrderRef ASC NULLS FIRST, o.kommentarer ASC NULLS FIRST, o.kundenavn ASC NULLS FIRST, tm.ActivitiesRef ASC NULLS FIRST
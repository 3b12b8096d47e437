#!/usr/bin/env python3
"""The hours report as a data analyst would write it with pandas and XlsxWriter: the yardstick the benchmark
times the component against, as whole processes.

One query reads the month's hours with their activities and invoice lines; two pivot tables give the billable
hours per employee, customer and activity and the non-billable hours per employee and activity, one column
per day; one sheet gets a heading row per employee and the rows cell by cell, each with a SUM formula.
The numbers are the report's: activity types with Statistic 2, type-5 transactions left out, billable hours
from the invoice lines of transactions with a customer, non-billable hours from the transactions.
"""

import argparse
import sqlite3

import pandas as pd
import xlsxwriter

QUERY = """
SELECT tm.tl_EmployeeRef AS employee, en.Name AS employee_name, tm.CustomerRef AS customer,
       cn.Name AS customer_name, tm.ActivitiesRef AS activity, a.ActivityName AS activity_name,
       a.ToInvoice AS to_invoice, CAST(substr(tm.Date, 9, 2) AS INTEGER) AS day,
       tm.Amount AS hours, ti.Amount AS invoiced
FROM TransMain tm
LEFT JOIN TransInvoice ti ON ti.TransMainRef = tm.ID
JOIN Activities a ON a.ActivityID = tm.ActivitiesRef
JOIN ActivityTypes at ON at.ActivityType = a.ActivityType
LEFT JOIN tl_Employee e ON e.EmployeeNumber = tm.tl_EmployeeRef
LEFT JOIN c_Name en ON en.ID = e.NameID
LEFT JOIN DEBITOR d ON d.Kontonr = tm.CustomerRef
LEFT JOIN c_Name cn ON cn.ID = d.NameID
WHERE tm.Date >= ? AND tm.Date < ? AND at.Statistic = 2 AND IFNULL(tm.TransType, 0) <> 5
"""


def month_bounds(year, month):
    following = (year + month // 12, month % 12 + 1)
    return f"{year:04d}-{month:02d}-01", f"{following[0]:04d}-{following[1]:02d}-01"


def read_hours(path, year, month):
    with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
        frame = pd.read_sql_query(QUERY, db, params=month_bounds(year, month))
    # Group keys must not be missing, or pandas drops their rows.
    names = ["employee_name", "customer_name", "activity_name"]
    frame[names] = frame[names].fillna("")
    frame["customer"] = frame["customer"].fillna(0)
    return frame


def pivot(frame, index, values):
    table = frame.pivot_table(index=index, columns="day", values=values, aggfunc="sum", fill_value=0)
    return table.reindex(columns=range(1, 32), fill_value=0)


def write_rows(sheet, row, table, labels, number):
    for key, days in table.iterrows():
        for column, label in enumerate(labels(key)):
            sheet.write(row, column, label)
        for day, hours in enumerate(days, start=4):
            if hours:
                sheet.write_number(row, day, hours, number)
        sheet.write_formula(row, 3, f"=SUM(E{row + 1}:AI{row + 1})", number)
        row += 1
    return row


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--db", required=True)
    parser.add_argument("--year", type=int, required=True)
    parser.add_argument("--month", type=int, required=True)
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()

    hours = read_hours(args.db, args.year, args.month)
    invoiced = hours["to_invoice"].fillna(0) != 0
    with_customer = hours["customer"].fillna(0) != 0
    billable = pivot(hours[invoiced & with_customer], ["employee", "customer", "customer_name", "activity"],
                     "invoiced")
    non_billable = pivot(hours[~invoiced], ["employee", "activity", "activity_name"], "hours")
    names = hours.groupby("employee")["employee_name"].first()

    book = xlsxwriter.Workbook(args.output)
    sheet = book.add_worksheet("Rapport")
    bold = book.add_format({"bold": True})
    number = book.add_format({"num_format": "#,##0.0"})
    sheet.write(0, 0, f"Akkumulerte timer {args.year}-{args.month:02d}", bold)
    row = 2
    for employee, name in names.items():
        sheet.write(row, 0, f"Ansatt: {name}", bold)
        row += 1
        if employee in billable.index:
            row = write_rows(sheet, row, billable.loc[[employee]], lambda k: [k[3], k[1], k[2]], number)
        if employee in non_billable.index:
            row = write_rows(sheet, row, non_billable.loc[[employee]], lambda k: [k[1], k[2]], number)
        row += 1
    book.close()


if __name__ == "__main__":
    main()

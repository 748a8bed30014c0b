#!/usr/bin/python3
"""Prints an .xlsx workbook as JSON, as openpyxl reads it: for each sheet in order, its
name and its rows, each cell as [type, value, number format] (type: "s" text, "n"
number, "d" date, "f" formula, "" empty), so that a test can compare it with the
journal."""
import datetime
import json
import sys

import openpyxl


def cell(c):
    if c.value is None:
        return ["", None, c.number_format]
    if c.data_type == "f":
        return ["f", str(c.value), c.number_format]
    if isinstance(c.value, datetime.datetime):
        return ["d", c.value.isoformat(), c.number_format]
    if c.data_type == "n":
        return ["n", c.value, c.number_format]
    return ["s", str(c.value), c.number_format]


book = openpyxl.load_workbook(sys.argv[1])
json.dump([{"name": sheet.title, "rows": [[cell(c) for c in row] for row in sheet.iter_rows()]}
           for sheet in book.worksheets], sys.stdout, ensure_ascii=False)

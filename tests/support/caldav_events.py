#!/usr/bin/python3
"""Prints the events of a CalDAV calendar as python3-caldav reads them, one line each:
resource name, UID, start date (YYYY-MM-DD), summary and the X-TESSALY-SOURCE mark, separated by
tabs. Arguments: the calendar's address and the user; the password is the first line of input."""
import sys

import caldav

url, user = sys.argv[1], sys.argv[2]
password = sys.stdin.readline().rstrip("\n")
client = caldav.DAVClient(url, username=user, password=password)
calendar = caldav.Calendar(client=client, url=url)


def clean(text):
    return str(text).replace("\t", " ").replace("\n", " ")


for obj in calendar.events():
    name = str(obj.url).rstrip("/").rsplit("/", 1)[-1]
    for event in obj.icalendar_instance.walk("VEVENT"):
        start = event.get("DTSTART").dt
        print("\t".join([name, clean(event.get("UID", "")), start.strftime("%Y-%m-%d"),
                         clean(event.get("SUMMARY", "")),
                         clean(event.get("X-TESSALY-SOURCE", ""))]))

#!/usr/bin/env python3
"""Writes the demo site's answers (scripts/demo/*.json, the avatar and attachment images)
and the table of URLSessionMock.json that maps each request to them.

The shapes are those of the recorded Jira answers in the shared fixtures (the jira-ruby and
go-jira mock responses: issue, comment, worklog, attachment, transitions, status, priority,
board configuration, sprints); the content is the demo's own: two projects with a Scrum
board (an active and a future sprint and a backlog) and a Kanban board, about forty issues
over five statuses with epics, sub-tasks, links, labels, priorities, several people with
avatars, comments, attachments and work logs, the icons of the issue types and priorities
(small PNGs, also in the form the cards ask for them), and the answers the screens' writes
need.

Run it again after changing the content below; it rewrites every file it owns and leaves
the others alone. Usage: python3 scripts/demo/generate_demo.py
"""
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = "https://demo.zuvo.invalid"

# People: the signed-in demo user first.
PEOPLE = [
    ("5d1a0000demo", "Dana Demo", "dana", (52, 120, 246)),
    ("5d1a0001mira", "Mira Okafor", "mira", (232, 93, 117)),
    ("5d1a0002jonas", "Jonas Lindqvist", "jonas", (46, 170, 120)),
    ("5d1a0003priya", "Priya Raman", "priya", (245, 166, 35)),
    ("5d1a0004tomas", "Tomás Ferreira", "tomas", (142, 98, 220)),
]
PERSON = {short: (account, name, short, colour) for account, name, short, colour in PEOPLE}

# Five statuses, with their categories as Jira sends them.
STATUSES = {
    "todo": ("1", "To Do", (2, "new", "blue-gray", "To Do")),
    "progress": ("3", "In Progress", (4, "indeterminate", "yellow", "In Progress")),
    "review": ("10100", "In Review", (4, "indeterminate", "yellow", "In Progress")),
    "testing": ("10101", "Testing", (4, "indeterminate", "yellow", "In Progress")),
    "done": ("10001", "Done", (3, "done", "green", "Done")),
}
PRIORITIES = {
    "highest": ("1", "Highest", "#d04437"),
    "high": ("2", "High", "#f15c75"),
    "medium": ("3", "Medium", "#f79232"),
    "low": ("4", "Low", "#707070"),
}
TYPES = {
    "epic": ("10000", "Epic", False),
    "story": ("10001", "Story", False),
    "task": ("10002", "Task", False),
    "bug": ("10004", "Bug", False),
    "subtask": ("10003", "Sub-task", True),
}
# The icons' colours and shapes: a rounded square per issue type, arrows per priority.
TYPE_ICONS = {"epic": (144, 78, 226), "story": (99, 186, 60), "task": (75, 173, 232), "bug": (229, 73, 58),
              "subtask": (75, 173, 232)}
PRIORITY_ICONS = {"highest": "up2", "high": "up", "medium": "dash", "low": "down"}
PROJECTS = {
    "ZUV": ("10001", "Zuvo Desktop"),
    "SUP": ("10002", "Customer Support"),
}
SPRINTS = [
    # id, name, state, start, end, complete
    (11, "Sprint 7", "closed", "2026-11-16T09:00:00.000+0100", "2026-11-27T17:00:00.000+0100", "2026-11-27T16:40:00.000+0100"),
    (12, "Sprint 8", "active", "2026-11-30T09:00:00.000+0100", "2026-12-11T17:00:00.000+0100", None),
    (13, "Sprint 9", "future", None, None, None),
]
EPIC_COLOURS = {"ZUV-1": "ghx-label-2", "ZUV-2": "ghx-label-6", "ZUV-3": "ghx-label-4"}

# The issues: key, type, summary, status, priority, assignee, reporter, sprint (id or None),
# labels, epic key, parent key, description, and extras (comments, worklog, attachments,
# links as (type, outward key)).
ISSUES = [
    ("ZUV-1", "epic", "Offline mirror", "progress", "high", "mira", "dana", None, ["sync"], None, None,
     "Everything the user picked stays readable without a connection.", {}),
    ("ZUV-2", "epic", "Board and backlog", "progress", "high", "jonas", "dana", None, ["board"], None, None,
     "Cards move between columns with transitions; the backlog ranks and plans sprints.", {}),
    ("ZUV-3", "epic", "Onboarding", "todo", "medium", "priya", "dana", None, ["ux"], None, None,
     "A first start that gets people to their board in under a minute.", {}),
    ("ZUV-4", "story", "Incremental sync of a board since its last full sync", "progress", "high", "mira", "dana", 12,
     ["sync"], "ZUV-1", None,
     "Only issues updated since the board's last synchronisation are fetched, within its filter.",
     {"comments": [("jonas", "The filter id comes from the board configuration, so we never miss issues that moved out of the board."),
                   ("mira", "Agreed. I will keep the last-sync time per board and reset it on a full sync.")],
      "worklog": [("mira", "3h", 10800, "Chain and time bookkeeping")],
      "links": [("Blocks", "ZUV-9")]}),
    ("ZUV-5", "task", "Worker context merges into the main context", "done", "high", "mira", "mira", 12, ["sync", "core"],
     "ZUV-1", None, "Saves of the worker context reach the screens through one change notice per turn.",
     {"worklog": [("mira", "5h", 18000, "Merge and notices"), ("jonas", "1h", 3600, "Review")]}),
    ("ZUV-6", "story", "Drag a card to another column", "review", "highest", "jonas", "priya", 12, ["board"], "ZUV-2", None,
     "The target column accepts a card when one of its statuses is reachable by a transition.",
     {"comments": [("priya", "When two statuses are reachable we ask with the status picker."),
                   ("jonas", "Done in the branch; it ranks the card between its new neighbours.")],
      "attachments": [("column-drop.png", (52, 120, 246))],
      "links": [("Relates", "ZUV-7")]}),
    ("ZUV-7", "task", "Rank a card within its column", "progress", "medium", "jonas", "jonas", 12, ["board"], "ZUV-2", None,
     "A move within one column sends a rank request relative to the card before it.", {}),
    ("ZUV-8", "bug", "Loader stays visible after a failed refresh", "testing", "high", "tomas", "mira", 12, ["ui"], None, None,
     "After a refresh that fails the loader bar keeps running until the window is resized.",
     {"comments": [("tomas", "Repro: pull the network cable and press Refresh twice.")],
      "attachments": [("loader-stuck.png", (232, 93, 117))]}),
    ("ZUV-9", "story", "Show a progress text for each sync step", "todo", "medium", "priya", "mira", 12, ["sync", "ux"], "ZUV-1",
     None, "The first synchronisation of a board names the step it is at.", {}),
    ("ZUV-10", "subtask", "Progress texts for the board chain", "done", "medium", "priya", "priya", 12, [], None, "ZUV-9",
     "Nine steps, nine texts.", {"worklog": [("priya", "2h", 7200, "Texts")]}),
    ("ZUV-11", "subtask", "Progress bar below the state text", "todo", "low", "priya", "priya", 12, [], None, "ZUV-9",
     "", {}),
    ("ZUV-12", "bug", "Window title shows the previous board", "done", "medium", "tomas", "dana", 12, ["ui"], None, None,
     "Switching boards quickly leaves the older name in the title.", {"worklog": [("tomas", "1h 30m", 5400, "Fix and test")]}),
    ("ZUV-13", "task", "Remember the detail pane width per view", "review", "low", "dana", "dana", 12, ["ui"], None, None,
     "Board and backlog each keep their own width.", {"comments": [("mira", "Nice touch, works on my machine.")]}),
    ("ZUV-14", "story", "Quick filters in the title bar", "todo", "medium", "jonas", "priya", 12, ["board", "ux"], "ZUV-2", None,
     "Filter the shown board by saved queries, sprints and assignees.", {}),
    ("ZUV-15", "task", "Keyboard navigation on the board", "progress", "low", "tomas", "jonas", 12, ["a11y"], "ZUV-2", None,
     "Arrow keys move the selection between cards and columns.", {}),
    ("ZUV-16", "story", "Welcome screen with the site address", "todo", "medium", "priya", "dana", 13, ["ux"], "ZUV-3", None,
     "Type a site address and pick the sign-in kind.", {"attachments": [("welcome-sketch.png", (245, 166, 35))]}),
    ("ZUV-17", "task", "Sign in with a web page", "todo", "high", "mira", "dana", 13, ["auth"], "ZUV-3", None,
     "Cloud sites sign in through their own page.", {}),
    ("ZUV-18", "task", "Sample board for new users", "todo", "low", None, "priya", 13, ["ux"], "ZUV-3", None, "", {}),
    ("ZUV-19", "bug", "Crash when a column has no statuses", "todo", "highest", "jonas", "tomas", 13, ["board"], None, None,
     "A board whose column lists no status stops the program on the first sync.",
     {"comments": [("tomas", "Seen on a site that deleted its last status of a column.")], "links": [("Blocks", "ZUV-6")]}),
    ("ZUV-20", "story", "Create a sprint from the backlog", "todo", "medium", None, "jonas", None, ["backlog"], "ZUV-2", None,
     "Name, start and end, then drag issues into it.", {}),
    ("ZUV-21", "task", "Group the backlog by epic", "todo", "low", None, "priya", None, ["backlog"], "ZUV-2", None, "", {}),
    ("ZUV-22", "bug", "Sorting by due date puts empty dates first", "todo", "medium", "tomas", "mira", None, ["ui"], None,
     None, "Issues without a due date should come last when sorting ascending.", {}),
    ("ZUV-23", "story", "Activity pane with unread count", "todo", "medium", "mira", "dana", None, ["events"], None, None,
     "The toolbar badge shows how many events are unread.", {}),
    ("ZUV-24", "task", "Dark palette for the board", "done", "low", "priya", "priya", 11, ["ui"], None, None,
     "Column backgrounds and cards read well in both palettes.", {"worklog": [("priya", "4h", 14400, "Palette")]}),
    ("ZUV-25", "task", "Import comments with their rendered text", "done", "medium", "mira", "jonas", 11, ["core"], "ZUV-1",
     None, "", {}),
    ("ZUV-26", "subtask", "Upload attachments from the detail", "todo", "medium", "jonas", "jonas", 12, [], None, "ZUV-6",
     "Drop files on the detail to attach them.", {}),
    ("ZUV-27", "story", "Issue windows reuse an open window", "testing", "medium", "dana", "mira", 12, ["ui"], None, None,
     "Opening an issue that already has a window brings that window forward.", {}),
    ("ZUV-28", "task", "Export a board as CSV", "todo", "low", None, "dana", None, [], None, None, "", {}),
    # The support project, on the Kanban board.
    ("SUP-1", "bug", "Customer cannot sign in after password change", "progress", "highest", "tomas", "dana", None,
     ["login", "customer"], None, None, "The old session cookie is sent after the password changed.",
     {"comments": [("tomas", "Clearing cookies on a refused session fixes it; shipping in the next build."),
                   ("dana", "Thanks, I told the customer.")],
      "worklog": [("tomas", "2h", 7200, "Investigation")], "links": [("Relates", "ZUV-17")]}),
    ("SUP-2", "task", "Update the help page on quick filters", "todo", "low", "priya", "dana", None, ["docs"], None, None, "", {}),
    ("SUP-3", "bug", "Board does not refresh after a transition", "review", "high", "jonas", "mira", None, ["board"], None,
     None, "The card moves but its status text stays the old one until the next sync.",
     {"attachments": [("stale-card.png", (46, 170, 120))]}),
    ("SUP-4", "task", "Answer the feature request about labels", "done", "low", "dana", "dana", None, ["customer"], None,
     None, "", {"comments": [("dana", "Replied with the roadmap link.")]}),
    ("SUP-5", "bug", "Avatars are blurry on large screens", "todo", "medium", "priya", "tomas", None, ["ui"], None, None,
     "The 48 pixel avatars are scaled up on screens with two device pixels per point.", {}),
    ("SUP-6", "task", "Reproduce the slow backlog report", "testing", "medium", "mira", "jonas", None, ["performance"], None,
     None, "A backlog of 3,000 issues takes eight seconds to open.", {"worklog": [("mira", "1h", 3600, "Profiling")]}),
    ("SUP-7", "bug", "Comment editor loses text on window close", "todo", "highest", "jonas", "priya", None,
     ["editor", "customer"], None, None, "Closing an issue window with a typed comment drops it without asking.", {}),
    ("SUP-8", "task", "Check the server version of a new site", "done", "low", "tomas", "tomas", None, [], None, None, "", {}),
    ("SUP-9", "task", "Write the release notes for 2.4", "progress", "medium", "dana", "dana", None, ["docs"], None, None,
     "", {}),
    ("SUP-10", "bug", "Export opens an empty file", "todo", "medium", None, "mira", None, ["customer"], None, None, "", {}),
    ("SUP-11", "subtask", "Collect the customer's log files", "done", "low", "tomas", "tomas", None, [], None, "SUP-1", "", {}),
    ("SUP-12", "task", "Triage the week's new tickets", "todo", "low", "priya", "dana", None, [], None, None, "", {}),
]

BOARDS = [
    # id, name, type, project key, filter id, columns (name, status keys), sprints
    (1, "Zuvo Desktop Scrum", "scrum", "ZUV", "12116",
     [("To Do", ["todo"]), ("In Progress", ["progress"]), ("In Review", ["review"]), ("Testing", ["testing"]),
      ("Done", ["done"])], True),
    (2, "Support Kanban", "kanban", "SUP", "12117",
     [("To Do", ["todo"]), ("Doing", ["progress", "review"]), ("Testing", ["testing"]), ("Done", ["done"])], False),
]

RANK_FIELD = "customfield_10002"
SPRINT_FIELD = "customfield_10004"
EPIC_FIELD = "customfield_10008"


def write(name, value):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1, ensure_ascii=False)
        f.write("\n")


def png(path, size, colour, round_shape):
    """A small PNG: a filled circle (avatars) or a rounded card with stripes (attachments)."""
    w, h = size
    rows = []
    r, g, b = colour
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            if round_shape:
                cx, cy, radius = (w - 1) / 2, (h - 1) / 2, w / 2 - 0.5
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                alpha = max(0, min(255, int((radius - d + 0.5) * 255)))
                light = 1.0 + 0.25 * (1 - y / h)
                row += bytes([min(255, int(r * light)), min(255, int(g * light)), min(255, int(b * light)), alpha])
            else:
                stripe = (y // 8) % 2 == 0
                shade = 0.85 if stripe else 1.0
                border = x < 2 or y < 2 or x >= w - 2 or y >= h - 2
                pixel = (40, 40, 44) if border else (int(r * shade), int(g * shade), int(b * shade))
                row += bytes(pixel + (255,))
        rows.append(bytes(row))
    write_png(path, w, h, b"".join(rows))


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def icon(path, colour, shape, size=32):
    """A small PNG icon: a rounded square with a white mark (issue types) or arrows (priorities)."""
    r, g, b = colour
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            pixel = (0, 0, 0, 0)
            if shape == "square":
                # Rounded corners of a quarter of the side.
                cx, cy = min(max(u, 0.25), 0.75), min(max(v, 0.25), 0.75)
                inside = ((u - cx) ** 2 + (v - cy) ** 2) ** 0.5 <= 0.25
                mark = abs(u - 0.5) < 0.16 and abs(v - 0.5) < 0.16
                if inside:
                    pixel = (255, 255, 255, 255) if mark else (r, g, b, 255)
            else:
                arrows = {"up": [0.55], "up2": [0.4, 0.7], "down": [0.45], "dash": []}[shape]
                on = False
                for tip in arrows:
                    if shape == "down":
                        on = on or abs(abs(u - 0.5) - (tip - v)) < 0.09 and abs(u - 0.5) < 0.32
                    else:
                        on = on or abs(abs(u - 0.5) - (v - tip + 0.2)) < 0.09 and abs(u - 0.5) < 0.32
                if shape == "dash":
                    on = abs(v - 0.4) < 0.07 or abs(v - 0.6) < 0.07
                    on = on and abs(u - 0.5) < 0.32
                if on:
                    pixel = (r, g, b, 255)
            row += bytes(pixel)
        rows.append(bytes(row))
    write_png(path, size, size, b"".join(rows))


def write_png(path, w, h, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(data)


def avatar_urls(short):
    url = f"{SITE}/avatars/{short}.png"
    return {"48x48": url, "32x32": url, "24x24": url, "16x16": url}


def user(short):
    if short is None:
        return None
    account, name, short, _ = PERSON[short]
    return {"self": f"{SITE}/rest/api/2/user?accountId={account}", "accountId": account, "accountType": "atlassian",
            "emailAddress": f"{short}@demo.zuvo.invalid", "avatarUrls": avatar_urls(short), "displayName": name,
            "active": True, "timeZone": "Europe/Berlin"}


def status(key):
    sid, name, (cid, ckey, colour, cname) = STATUSES[key]
    return {"self": f"{SITE}/rest/api/2/status/{sid}", "description": "", "iconUrl": f"{SITE}/images/icons/statuses/generic.png",
            "name": name, "id": sid,
            "statusCategory": {"self": f"{SITE}/rest/api/2/statuscategory/{cid}", "id": cid, "key": ckey,
                               "colorName": colour, "name": cname}}


def priority(key):
    pid, name, colour = PRIORITIES[key]
    return {"self": f"{SITE}/rest/api/2/priority/{pid}", "iconUrl": f"{SITE}/images/icons/priorities/{key}.png",
            "name": name, "id": pid, "statusColor": colour}


def issue_type(key):
    tid, name, subtask = TYPES[key]
    return {"self": f"{SITE}/rest/api/2/issuetype/{tid}", "id": tid, "description": "",
            "iconUrl": f"{SITE}/images/icons/issuetypes/{key}.png", "name": name, "subtask": subtask}


def project(key):
    pid, name = PROJECTS[key]
    return {"self": f"{SITE}/rest/api/2/project/{pid}", "id": pid, "key": key, "name": name,
            "avatarUrls": {"48x48": f"{SITE}/secure/projectavatar?pid={pid}", "16x16": f"{SITE}/secure/projectavatar?size=small&pid={pid}"},
            "projectTypeKey": "software"}


ISSUE_IDS = {entry[0]: 20000 + number for number, entry in enumerate(ISSUES, start=1)}
ATTACHMENT_IDS = {}


def sprint_text(sprint_id):
    for sid, name, state, start, end, complete in SPRINTS:
        if sid == sprint_id:
            return (f"com.atlassian.greenhopper.service.sprint.Sprint@5f3a[id={sid},rapidViewId=1,state={state.upper()},"
                    f"name={name},startDate={start or '<null>'},endDate={end or '<null>'},completeDate={complete or '<null>'},sequence={sid}]")
    return None


def day(number, hour=10):
    # Spread over the weeks before the demo's "now" in December.
    month, dom = (11, 2 + number) if number < 28 else (12, number - 27)
    return f"2026-{month:02d}-{dom:02d}T{hour:02d}:{(number * 7) % 60:02d}:00.000+0100"


def comment_json(issue_id, index, short, body, number):
    author = user(short)
    return {"self": f"{SITE}/rest/api/2/issue/{issue_id}/comment/{issue_id * 10 + index}", "id": str(issue_id * 10 + index),
            "author": author, "body": body, "updateAuthor": author, "created": day(number, 11 + index),
            "updated": day(number, 11 + index), "jsdPublic": True}


def issue_json(number, entry):
    (key, kind, summary, status_key, priority_key, assignee, reporter, sprint_id, labels, epic, parent, description,
     extras) = entry
    issue_id = ISSUE_IDS[key]
    project_key = key.split("-")[0]
    comments = [comment_json(issue_id, i, who, body, number) for i, (who, body) in enumerate(extras.get("comments", []), 1)]
    attachments = []
    for i, (filename, colour) in enumerate(extras.get("attachments", []), 1):
        attachment_id = 30000 + issue_id % 1000 * 10 + i
        ATTACHMENT_IDS[filename] = (attachment_id, colour)
        attachments.append({"self": f"{SITE}/rest/api/2/attachment/{attachment_id}", "id": str(attachment_id),
                            "filename": filename, "author": user(reporter), "created": day(number, 12),
                            "size": 2048, "mimeType": "image/png",
                            "content": f"{SITE}/secure/attachment/{attachment_id}/{filename}",
                            "thumbnail": f"{SITE}/secure/thumbnail/{attachment_id}/_thumb_{attachment_id}.png"})
    worklogs = []
    spent = 0
    for i, (who, text, seconds, note) in enumerate(extras.get("worklog", []), 1):
        spent += seconds
        worklogs.append({"self": f"{SITE}/rest/api/2/issue/{issue_id}/worklog/{issue_id * 10 + i}", "author": user(who),
                         "updateAuthor": user(who), "comment": note, "created": day(number, 15 + i),
                         "updated": day(number, 15 + i), "started": day(number, 9 + i), "timeSpent": text,
                         "timeSpentSeconds": seconds, "id": str(issue_id * 10 + i), "issueId": str(issue_id)})
    links = []
    for link_type, other in extras.get("links", []):
        inward, outward = {"Blocks": ("is blocked by", "blocks"), "Relates": ("relates to", "relates to")}[link_type]
        links.append({"id": str(40000 + issue_id % 1000 * 10 + len(links)), "self": f"{SITE}/rest/api/2/issueLink/1",
                      "type": {"id": "10000" if link_type == "Blocks" else "10003", "name": link_type,
                               "inward": inward, "outward": outward},
                      "outwardIssue": light_issue(other)})
    # The other end of a link shows it too.
    for other_entry in ISSUES:
        for link_type, target in other_entry[12].get("links", []):
            if target == key:
                inward, outward = {"Blocks": ("is blocked by", "blocks"), "Relates": ("relates to", "relates to")}[link_type]
                links.append({"id": str(40000 + ISSUE_IDS[other_entry[0]] % 1000 * 10), "self": f"{SITE}/rest/api/2/issueLink/1",
                              "type": {"id": "10000" if link_type == "Blocks" else "10003", "name": link_type,
                                       "inward": inward, "outward": outward},
                              "inwardIssue": light_issue(other_entry[0])})
    subtasks = [light_issue(e[0]) for e in ISSUES if e[10] == key]
    fields = {
        "summary": summary,
        "issuetype": issue_type(kind),
        "status": status(status_key),
        "priority": priority(priority_key),
        "assignee": user(assignee),
        "reporter": user(reporter),
        "creator": user(reporter),
        "project": project(project_key),
        "labels": labels,
        "created": day(number),
        "updated": day(number, 16),
        "duedate": f"2026-12-{10 + number % 12:02d}" if number % 3 == 0 else None,
        "resolution": {"id": "10000", "name": "Done", "description": ""} if status_key == "done" else None,
        "resolutiondate": day(number, 17) if status_key == "done" else None,
        "description": description or None,
        "comment": {"comments": comments, "maxResults": len(comments), "total": len(comments), "startAt": 0},
        "attachment": attachments,
        "worklog": {"startAt": 0, "maxResults": 20, "total": len(worklogs), "worklogs": worklogs},
        "issuelinks": links,
        "subtasks": subtasks,
        "timetracking": ({"timeSpent": f"{spent // 3600}h" + (f" {spent % 3600 // 60}m" if spent % 3600 else ""),
                          "timeSpentSeconds": spent} if spent else {}),
        "votes": {"votes": number % 4, "hasVoted": False},
        "watches": {"watchCount": 1 + number % 3, "isWatching": assignee == "dana"},
        "components": [],
        "fixVersions": [],
        "versions": [],
        "environment": None,
        "workratio": -1,
        RANK_FIELD: f"0|i{number:04d}:",
        SPRINT_FIELD: [sprint_text(sprint_id)] if sprint_id else None,
        EPIC_FIELD: epic,
    }
    if kind == "story":
        fields[STORY_POINTS_FIELD] = float(1 + number % 8)
    if parent:
        fields["parent"] = light_issue(parent)
    rendered = {"description": f"<p>{description}</p>" if description else None,
                "comment": {"comments": [dict(c, body=f"<p>{c['body']}</p>") for c in comments],
                            "maxResults": len(comments), "total": len(comments), "startAt": 0}}
    # The workflow lets every issue move to each of the other statuses, as the board's drags
    # need to know (the ids are those of the transitions answer).
    transitions = [transition_json(i, k) for i, k in enumerate(STATUSES) if k != status_key]
    return {"expand": "renderedFields,names,schema,transitions,editmeta,changelog", "id": str(issue_id),
            "self": f"{SITE}/rest/api/2/issue/{issue_id}", "key": key, "fields": fields, "renderedFields": rendered,
            "transitions": transitions, "editmeta": {"fields": meta_fields(project_key, key)}}


def transition_json(index, status_key):
    return {"id": str(11 + 10 * index), "name": f"Move to {STATUSES[status_key][1]}", "to": status(status_key),
            "hasScreen": False, "isGlobal": True, "isInitial": False, "isConditional": False, "fields": {}}


def light_issue(key):
    entry = next(e for e in ISSUES if e[0] == key)
    return {"id": str(ISSUE_IDS[key]), "key": key, "self": f"{SITE}/rest/api/2/issue/{ISSUE_IDS[key]}",
            "fields": {"summary": entry[2], "status": status(entry[3]), "priority": priority(entry[4]),
                       "issuetype": issue_type(entry[1])}}


SCHEMA = {
    RANK_FIELD: {"type": "any", "custom": "com.pyxis.greenhopper.jira:gh-lexo-rank", "customId": 10002},
    SPRINT_FIELD: {"type": "array", "items": "string", "custom": "com.pyxis.greenhopper.jira:gh-sprint", "customId": 10004},
    EPIC_FIELD: {"type": "any", "custom": "com.pyxis.greenhopper.jira:gh-epic-link", "customId": 10008},
    "customfield_10010": {"type": "number", "custom": "com.atlassian.jira.plugin.system.customfieldtypes:float",
                          "customId": 10010},
}
NAMES = {RANK_FIELD: "Rank", SPRINT_FIELD: "Sprint", EPIC_FIELD: "Epic Link", "customfield_10010": "Story Points"}


# The fields of the create and edit screens: one of every kind the field editors edit (texts,
# a number, a day, a moment, one and several options, a cascading list, users, labels,
# versions, components, priority, sprint and epic), with suggestion addresses of the site.
COMPONENTS = [("10300", "Desktop client"), ("10301", "Sync")]
VERSIONS = [("10200", "1.0", True), ("10201", "1.1", False)]
STORY_POINTS_FIELD = "customfield_10010"


def meta_fields(project_key, issue_key=None):
    def field(name, schema, required=False, **extra):
        value = {"required": required, "schema": schema, "name": name, "key": None, "operations": ["set"]}
        value.update(extra)
        return value

    def custom(kind, type_, custom_id, items=None):
        schema = {"type": type_, "custom": f"com.atlassian.jira.plugin.system.customfieldtypes:{kind}",
                  "customId": custom_id}
        if items:
            schema["items"] = items
        return schema

    def option(option_id, value, children=None):
        result = {"self": f"{SITE}/rest/api/2/customFieldOption/{option_id}", "value": value, "id": option_id}
        if children:
            result["children"] = children
        return result

    issue = f"issueKey={issue_key}" if issue_key else "issueKey=null"
    kinds = list(TYPES)
    fields = {
        "summary": field("Summary", {"type": "string", "system": "summary"}, True),
        "issuetype": field("Issue Type", {"type": "issuetype", "system": "issuetype"}, True,
                           allowedValues=[issue_type(k) for k in kinds]),
        "assignee": field("Assignee", {"type": "user", "system": "assignee"},
                          autoCompleteUrl=f"{SITE}/rest/api/2/user/assignable/search?{issue}&query="),
        "reporter": field("Reporter", {"type": "user", "system": "reporter"},
                          autoCompleteUrl=f"{SITE}/rest/api/2/user/search?query="),
        "priority": field("Priority", {"type": "priority", "system": "priority"},
                          allowedValues=[priority(k) for k in PRIORITIES]),
        "labels": field("Labels", {"type": "array", "items": "string", "system": "labels"},
                        autoCompleteUrl=f"{SITE}/rest/api/1.0/labels/suggest?query=", operations=["add", "set", "remove"]),
        "description": field("Description", {"type": "string", "system": "description"}),
        "duedate": field("Due date", {"type": "date", "system": "duedate"}),
        "components": field("Components", {"type": "array", "items": "component", "system": "components"},
                            allowedValues=[{"self": f"{SITE}/rest/api/2/component/{cid}", "id": cid, "name": name}
                                           for cid, name in COMPONENTS]),
        "fixVersions": field("Fix versions", {"type": "array", "items": "version", "system": "fixVersions"},
                             allowedValues=[{"self": f"{SITE}/rest/api/2/version/{vid}", "id": vid, "name": name,
                                             "archived": False, "released": released} for vid, name, released in VERSIONS]),
        "versions": field("Affects versions", {"type": "array", "items": "version", "system": "versions"},
                          allowedValues=[{"self": f"{SITE}/rest/api/2/version/{vid}", "id": vid, "name": name,
                                          "archived": False, "released": released} for vid, name, released in VERSIONS]),
        SPRINT_FIELD: field("Sprint", SCHEMA[SPRINT_FIELD]),
        EPIC_FIELD: field("Epic Link", SCHEMA[EPIC_FIELD]),
        "customfield_10003": field("Area", custom("cascadingselect", "option-with-child", 10003), allowedValues=[
            option("10100", "Backend", [option("10102", "Database"), option("10103", "API")]), option("10101", "Frontend")]),
        STORY_POINTS_FIELD: field("Story Points", SCHEMA[STORY_POINTS_FIELD]),
        "customfield_10011": field("Start date", custom("datepicker", "date", 10011)),
        "customfield_10012": field("Release moment", custom("datetime", "datetime", 10012)),
        "customfield_10014": field("Reviewers", custom("multiuserpicker", "array", 10014, "user"),
                                   autoCompleteUrl=f"{SITE}/rest/api/1.0/users/picker?fieldName=customfield_10014"
                                                   "&showAvatar=true&query="),
        "customfield_10019": field("Platforms", custom("multicheckboxes", "array", 10019, "option"), allowedValues=[
            option("10300", "Linux"), option("10301", "macOS"), option("10302", "Windows")]),
    }
    for key, value in fields.items():
        value["key"] = key
    return fields


# The activity feed of the cloud site: who did what on which issue, newest first. The later
# answers of the feed add events, so that a poll while the program runs finds new ones.
EVENTS = [
    # author, type, issue key, what, detail, read
    ("mira", "comment", "ZUV-4", "commented on", "I will keep the last-sync time per board and reset it on a full sync.", False),
    ("jonas", "issueTransitioned", "ZUV-6", "moved", "In Progress \u2192 In Review", False),
    ("tomas", "attachmentAdded", "ZUV-8", "attached loader-stuck.png to", "", False),
    ("priya", "commentMention", "ZUV-9", "mentioned you on", "@Dana could you check the texts of the board chain?", False),
    ("mira", "issueAssignment", "ZUV-17", "assigned {key} to you", "", False),
    ("tomas", "edit", "ZUV-19", "changed the priority of", "Highest", False),
    ("jonas", "comment", "ZUV-6", "commented on", "Done in the branch; it ranks the card between its new neighbours.", True),
    ("priya", "issueTransitioned", "ZUV-10", "moved", "In Progress \u2192 Done", True),
    ("mira", "edit", "ZUV-1", "changed the description of", "", True),
    ("tomas", "comment", "ZUV-8", "commented on", "Repro: pull the network cable and press Refresh twice.", True),
    ("jonas", "issueAssignment", "ZUV-15", "assigned {key} to Tomás Ferreira", "", True),
    ("priya", "attachmentAdded", "ZUV-16", "attached welcome-sketch.png to", "", True),
    ("mira", "issueTransitioned", "ZUV-5", "moved", "In Review \u2192 Done", True),
    ("tomas", "issueTransitioned", "ZUV-12", "moved", "Testing \u2192 Done", True),
    ("jonas", "edit", "ZUV-7", "changed the summary of", "Rank a card within its column", True),
    ("mira", "comment", "ZUV-13", "commented on", "Nice touch, works on my machine.", True),
    ("priya", "edit", "ZUV-14", "added the label ux to", "", True),
    ("tomas", "comment", "ZUV-19", "commented on", "Seen on a site that deleted its last status of a column.", True),
    ("jonas", "issueTransitioned", "ZUV-15", "moved", "To Do \u2192 In Progress", True),
    ("jonas", "issueAssignment", "ZUV-4", "assigned {key} to Mira Okafor", "", True),
    ("priya", "comment", "ZUV-3", "commented on", "A first start that gets people to their board in under a minute.", True),
    ("tomas", "edit", "ZUV-22", "changed the description of", "", True),
    ("jonas", "attachmentAdded", "ZUV-6", "attached column-drop.png to", "", True),
    ("mira", "issueTransitioned", "ZUV-4", "moved", "To Do \u2192 In Progress", True),
    ("mira", "issueAssignment", "ZUV-11", "assigned {key} to Priya Raman", "", True),
    ("tomas", "comment", "ZUV-12", "commented on", "Switching boards quickly no longer leaves the older name.", True),
    ("jonas", "edit", "ZUV-2", "changed the epic name of", "Board and backlog", True),
    ("mira", "comment", "ZUV-5", "commented on", "Merged; the notices come once per turn now.", True),
    ("priya", "issueTransitioned", "ZUV-9", "moved", "Backlog \u2192 To Do", True),
    ("mira", "issueAssignment", "ZUV-8", "assigned {key} to Tomás Ferreira", "", True),
]
# Added by the second and third answer of the feed.
LATER_EVENTS = [
    [("jonas", "comment", "ZUV-7", "commented on", "The rank request goes relative to the card before it.", False),
     ("mira", "issueTransitioned", "ZUV-4", "moved", "In Progress \u2192 In Review", False)],
    [("priya", "commentMention", "ZUV-13", "mentioned you on", "@Dana the widths are kept per view now.", False)],
]


def event_json(number, entry, minutes_before):
    short, kind, key, what, detail, read = entry
    # Counted back from the demo's "now", 11 December at 16:00.
    total = 11 * 24 * 60 + 16 * 60 - minutes_before
    d, rest = divmod(total, 24 * 60)
    h, m = divmod(rest, 60)
    stamp = f"2026-12-{d:02d}T{h:02d}:{m:02d}:00.000+0100"
    name = PERSON[short][1]
    return {"id": 70000 + number, "read": read, "group": key, "icon": f"{SITE}/avatars/{short}.png",
            "issueKey": key, "objectId": str(ISSUE_IDS[key]), "objectType": "issue", "timestamp": stamp,
            "title": f"{name} {what.format(key=key)}" if "{key}" in what else f"{name} {what} {key}",
            "description": detail, "type": kind}


def key_of(path, query=None):
    items = sorted((query or {}).items())
    return path + "?" + "&".join(f"{name}={value}" for name, value in items)


def main():
    table = {}

    def answer(key, *files):
        table[key] = [{"file": {"name": name, "extension": ext}, "dataTask": {}} for name, ext in files]

    # People and their avatars.
    me = user("dana")
    me.update({"key": "dana", "name": "dana", "locale": "en_GB", "groups": {"size": 1, "items": []},
               "applicationRoles": {"size": 1, "items": []}, "expand": "groups,applicationRoles"})
    write("myself.json", me)
    answer(key_of("/rest/api/2/myself"), ("myself", "json"))
    for account, name, short, colour in PEOPLE:
        png(f"avatar_{short}.png", (48, 48), colour, True)
        answer(key_of(f"/avatars/{short}.png"), (f"avatar_{short}", "png"))
        # The cards ask for avatars as PNG, the pick lists as a large PNG.
        answer(key_of(f"/avatars/{short}.png", {"format": "png"}), (f"avatar_{short}", "png"))
        answer(key_of(f"/avatars/{short}.png", {"format": "png", "size": "xxxlarge"}), (f"avatar_{short}", "png"))

    # The icons of the issue types and priorities, as named and as the cards ask for them
    # (a PNG at the largest size).
    card_icon = {"format": "png", "size": "xxxlarge"}
    for key, colour in TYPE_ICONS.items():
        icon(f"icon_type_{key}.png", colour, "square")
        for query in (None, card_icon):
            answer(key_of(f"/images/icons/issuetypes/{key}.png", query), (f"icon_type_{key}", "png"))
    for key, shape in PRIORITY_ICONS.items():
        icon(f"icon_priority_{key}.png", hex_colour(PRIORITIES[key][2]), shape)
        for query in (None, card_icon):
            answer(key_of(f"/images/icons/priorities/{key}.png", query), (f"icon_priority_{key}", "png"))

    # The site: projects, boards, statuses, epics, server.
    write("projects.json", [project(k) for k in PROJECTS])
    answer(key_of("/rest/api/2/project"), ("projects", "json"))
    write("rapidviews.json", {"views": [{"id": b[0], "name": b[1], "canEdit": True, "sprintSupportEnabled": b[2] == "scrum",
                                         "filter": {"id": int(b[4]), "name": f"Filter for {b[1]}",
                                                    "query": f"project = {b[3]} ORDER BY Rank ASC"},
                                         "location": {"type": "project", "locationKey": b[3],
                                                      "projectId": int(PROJECTS[b[3]][0])}}
                                        for b in BOARDS]})
    answer(key_of("/rest/greenhopper/1.0/rapidviews/list"), ("rapidviews", "json"))
    write("status.json", [status(k) for k in STATUSES])
    answer(key_of("/rest/api/2/status"), ("status", "json"))
    epics = [e for e in ISSUES if e[1] == "epic"]
    write("epics.json", {"epicLists": [{"listDescriptor": "All epics", "epicNames": [
        {"key": e[0], "name": e[2], "isDone": e[3] == "done"} for e in epics]}], "total": len(epics)})
    answer(key_of("/rest/greenhopper/1.0/epics", {"hideDone": "true", "maxResults": "1000", "searchQuery": ""}),
           ("epics", "json"))
    write("serverinfo.json", {"baseUrl": SITE, "version": "1001.0.0-SNAPSHOT", "versionNumbers": [1001, 0, 0],
                              "deploymentType": "Cloud", "buildNumber": 100210, "serverTitle": "Zuvo Demo"})
    answer(key_of("/rest/api/2/serverInfo"), ("serverinfo", "json"))

    page = {"maxResults": 150, "startAt": 0, "isLast": True}
    for board_id, name, kind, project_key, filter_id, columns, has_sprints in BOARDS:
        prefix = "board" if board_id == 1 else f"board{board_id}"
        project_id = PROJECTS[project_key][0]
        config = {"id": board_id, "name": name, "type": kind, "self": f"{SITE}/rest/agile/1.0/board/{board_id}/configuration",
                  "location": {"type": "project", "key": project_key, "id": project_id, "name": PROJECTS[project_key][1]},
                  "filter": {"id": filter_id, "self": f"{SITE}/rest/api/2/filter/{filter_id}"},
                  "columnConfig": {"columns": [{"name": c, "statuses": [{"id": STATUSES[s][0], "self": f"{SITE}/rest/api/2/status/{STATUSES[s][0]}"} for s in ss]}
                                               for c, ss in columns], "constraintType": "issueCount"},
                  "ranking": {"rankCustomFieldId": 10002}}
        write(f"{prefix}_configuration.json", config)
        answer(key_of(f"/rest/agile/1.0/board/{board_id}/configuration"), (f"{prefix}_configuration", "json"))
        paged = {"maxResults": "150", "startAt": "0", "state": "active,future"}
        write(f"{prefix}_projects.json", dict(page, total=1, values=[project(project_key)]))
        answer(key_of(f"/rest/agile/1.0/board/{board_id}/project", paged), (f"{prefix}_projects", "json"))
        board_epics = [{"id": ISSUE_IDS[e[0]], "key": e[0], "self": f"{SITE}/rest/agile/1.0/epic/{ISSUE_IDS[e[0]]}",
                        "name": e[2], "summary": e[2], "color": {"key": EPIC_COLOURS[e[0]]}, "done": e[3] == "done"}
                       for e in epics if e[0].startswith(project_key)]
        write(f"{prefix}_epics.json", dict(page, values=board_epics))
        answer(key_of(f"/rest/agile/1.0/board/{board_id}/epic", paged), (f"{prefix}_epics", "json"))
        sprints = [{"id": sid, "self": f"{SITE}/rest/agile/1.0/sprint/{sid}", "state": state, "name": sname,
                    "startDate": start, "endDate": end, "completeDate": complete, "originBoardId": board_id,
                    "goal": "Cards move on the board" if state == "active" else ""}
                   for sid, sname, state, start, end, complete in SPRINTS] if has_sprints else []
        for s in sprints:
            for field in ("startDate", "endDate", "completeDate"):
                if s[field] is None:
                    del s[field]
        write(f"{prefix}_sprints.json", dict(page, values=sprints))
        answer(key_of(f"/rest/agile/1.0/board/{board_id}/sprint", paged), (f"{prefix}_sprints", "json"))

        # The board's columns with the issues on the board now, and its backlog.
        mine = [(n, e) for n, e in enumerate(ISSUES, 1) if e[0].startswith(project_key + "-")]
        # A Scrum board shows its active sprint and keeps the rest in its backlog; a Kanban
        # board shows everything.
        if has_sprints:
            active = [e for n, e in mine if e[7] == 12]
            rest = [e for n, e in mine if e[7] != 12 and e[3] != "done" and e[1] != "epic" and e[7] != 11]
        else:
            active = [e for n, e in mine]
            rest = []
        all_data = {"rapidViewId": board_id,
                    "columnsData": {"rapidViewId": board_id, "columns": [
                        {"id": board_id * 10 + i, "name": c, "statusIds": [STATUSES[s][0] for s in ss]}
                        for i, (c, ss) in enumerate(columns, 1)]},
                    "issuesData": {"rapidViewId": board_id, "issues": [
                        {"id": ISSUE_IDS[e[0]], "key": e[0], "statusId": STATUSES[e[3]][0]} for e in active]}}
        if has_sprints:
            all_data["sprintsData"] = {"rapidViewId": board_id, "sprints": [{"id": 12, "name": "Sprint 8", "state": "ACTIVE"}]}
        write(f"{prefix}_issues.json", all_data)
        answer(key_of("/rest/greenhopper/1.0/xboard/work/allData.json", {"rapidViewId": str(board_id)}),
               (f"{prefix}_issues", "json"))
        backlog = {"backlogColumn": {"id": board_id * 10, "statusIds": [STATUSES["todo"][0]]},
                   "issues": [{"id": ISSUE_IDS[e[0]], "key": e[0], "statusId": STATUSES[e[3]][0]} for e in rest],
                   "sprints": [{"id": 13, "name": "Sprint 9", "state": "FUTURE"}] if has_sprints else []}
        write(f"{prefix}_backlog.json", backlog)
        answer(key_of("/rest/greenhopper/1.0/xboard/plan/backlog/data.json", {"rapidViewId": str(board_id)}),
               (f"{prefix}_backlog", "json"))

    # Permissions and create metadata of both projects, from the recorded answers' shape.
    with open(os.path.join(HERE, "mypermissions.json"), encoding="utf-8") as f:
        permissions = json.load(f)
    with open(os.path.join(HERE, "createmeta.json"), encoding="utf-8") as f:
        createmeta = json.load(f)
    permission_names = ("ADD_COMMENTS, ADMINISTER, ADMINISTER_PROJECTS, ASSIGNABLE_USER, ASSIGN_ISSUES, BROWSE_PROJECTS, "
                        "BULK_CHANGE, CLOSE_ISSUES, CREATE_ATTACHMENTS, CREATE_ISSUES, CREATE_PROJECT, CREATE_SHARED_OBJECTS, "
                        "DELETE_ALL_ATTACHMENTS, DELETE_ALL_COMMENTS, DELETE_ALL_WORKLOGS, DELETE_ISSUES, DELETE_OWN_ATTACHMENTS, "
                        "DELETE_OWN_COMMENTS, DELETE_OWN_WORKLOGS, EDIT_ALL_COMMENTS, EDIT_ALL_WORKLOGS, EDIT_ISSUES, "
                        "EDIT_OWN_COMMENTS, EDIT_OWN_WORKLOGS, LINK_ISSUES, MANAGE_GROUP_FILTER_SUBSCRIPTIONS, "
                        "MANAGE_SPRINTS_PERMISSION, MANAGE_WATCHERS, MODIFY_REPORTER, MOVE_ISSUES, RESOLVE_ISSUES, "
                        "SCHEDULE_ISSUES, SET_ISSUE_SECURITY, SYSTEM_ADMIN, TRANSITION_ISSUES, USER_PICKER, VIEW_DEV_TOOLS, "
                        "VIEW_READONLY_WORKFLOW, VIEW_VOTERS_AND_WATCHERS, WORK_ON_ISSUES")
    template_project = createmeta["projects"][0]
    for project_key, (project_id, project_name) in PROJECTS.items():
        suffix = "" if project_id == "10001" else f"_{project_id}"
        write(f"mypermissions{suffix}.json", permissions)
        answer(key_of("/rest/api/2/mypermissions", {"permissions": permission_names, "projectId": project_id}),
               (f"mypermissions{suffix}", "json"))
        meta_project = dict(template_project, id=project_id, key=project_key, name=project_name,
                            self=f"{SITE}/rest/api/2/project/{project_id}",
                            issuetypes=[dict(t, fields=meta_fields(project_key)) for t in template_project["issuetypes"]])
        write(f"createmeta{suffix}.json", dict(createmeta, projects=[meta_project]))
        answer(key_of("/rest/api/2/issue/createmeta", {"expand": "projects.issuetypes.fields", "projectIds": project_id}),
               (f"createmeta{suffix}", "json"))
        # The same metadata in the paged form of today's sites, as a cloud site gives it: the
        # project's issue types, then each one's fields (with "fieldId" and "key").
        page = {"startAt": "0", "maxResults": "50"}
        issue_types = [{k: v for k, v in t.items() if k != "fields"} for t in meta_project["issuetypes"]]
        write(f"createmeta_{project_id}_issuetypes.json",
              {"issueTypes": issue_types, "maxResults": 50, "startAt": 0, "total": len(issue_types)})
        answer(key_of(f"/rest/api/2/issue/createmeta/{project_id}/issuetypes", page),
               (f"createmeta_{project_id}_issuetypes", "json"))
        for issue_type in meta_project["issuetypes"]:
            fields = [dict(value, fieldId=key, key=key) for key, value in issue_type["fields"].items()]
            name = f"createmeta_{project_id}_issuetype_{issue_type['id']}"
            write(f"{name}.json", {"fields": fields, "maxResults": 50, "startAt": 0, "total": len(fields)})
            answer(key_of(f"/rest/api/2/issue/createmeta/{project_id}/issuetypes/{issue_type['id']}", page),
                   (name, "json"))

    # The first suggestions the field editors ask for, with no text typed yet (a cloud site's
    # user searches without text send two quotes): the people, the labels, the open sprints.
    write("users.json", [user(short) for _, _, short, _ in PEOPLE])
    user_searches = [key_of("/rest/api/2/user/search", {"query": ""}),
                     key_of("/rest/api/1.0/users/picker",
                            {"fieldName": "customfield_10014", "showAvatar": "true", "query": '""'})]
    user_searches += [key_of("/rest/api/2/user/assignable/search", {"project": k, "query": '""'}) for k in PROJECTS]
    user_searches += [key_of("/rest/api/2/user/assignable/search", {"issueKey": k, "query": '""'}) for k in ISSUE_IDS]
    for search in user_searches:
        answer(search, ("users", "json"))
    labels = sorted({label for entry in ISSUES for label in entry[8]})
    write("labels_suggest.json", {"token": "", "suggestions": [{"label": l, "html": f"<b></b>{l}"} for l in labels]})
    answer(key_of("/rest/api/1.0/labels/suggest", {"query": ""}), ("labels_suggest", "json"))
    write("sprint_picker.json", {"suggestions": [{"name": name, "id": sid, "stateKey": state.upper(), "boardName": "Zuvo Desktop Scrum"}
                                                 for sid, name, state, _, _, _ in SPRINTS if state != "closed"],
                                 "allMatches": []})
    answer(key_of("/rest/greenhopper/1.0/sprint/picker",
                  {"includeFutureSprints": "true", "includeHistoricSprints": "false", "projectId": ""}),
           ("sprint_picker", "json"))

    # Every issue, on one page of the search; the server's offset paging ends on an empty page.
    issues = [issue_json(n, e) for n, e in enumerate(ISSUES, 1)]
    write("search.json", {"expand": "schema,names", "startAt": 0, "maxResults": 150, "total": len(issues),
                          "issues": issues, "schema": SCHEMA, "names": NAMES})
    write("search_end.json", {"expand": "schema,names", "startAt": 150, "maxResults": 150, "total": len(issues),
                              "issues": []})
    answer(key_of("/rest/api/2/search"), ("search", "json"), ("search_end", "json"))
    write("search_cloud.json", {"issues": issues, "isLast": True, "schema": SCHEMA, "names": NAMES})
    answer(key_of("/rest/api/2/search/jql"), ("search_cloud", "json"))

    # Attachment images.
    for filename, (attachment_id, colour) in ATTACHMENT_IDS.items():
        png(f"attachment_{attachment_id}.png", (96, 64), colour, False)
        png(f"thumb_{attachment_id}.png", (48, 32), colour, False)
        answer(key_of(f"/secure/attachment/{attachment_id}/{filename}"), (f"attachment_{attachment_id}", "png"))
        answer(key_of(f"/secure/thumbnail/{attachment_id}/_thumb_{attachment_id}.png"), (f"thumb_{attachment_id}", "png"))

    # The writes of the screens, answered with success: transitions (to every status),
    # ranks, comments, edits, assignments and work logs.
    write("transitions.json", {"expand": "transitions",
                               "transitions": [transition_json(i, k) for i, k in enumerate(STATUSES)]})
    write("ok.json", {})
    write("comment_added.json", comment_json(20004, 9, "dana", "Thanks, looks good.", 4))
    write("worklog_added.json", {"self": f"{SITE}/rest/api/2/issue/20004/worklog/1", "author": user("dana"),
                                 "comment": "", "timeSpent": "1h", "timeSpentSeconds": 3600, "id": "1", "issueId": "20004"})
    answer(key_of("/rest/agile/1.0/issue/rank"), ("ok", "json"))
    for key, issue_id in ISSUE_IDS.items():
        answer(key_of(f"/rest/api/2/issue/{issue_id}/transitions", {"expand": "transitions.fields"}), ("transitions", "json"))
        answer(key_of(f"/rest/api/2/issue/{issue_id}/transitions"), ("ok", "json"))
        answer(key_of(f"/rest/api/2/issue/{issue_id}/comment"), ("comment_added", "json"))
        answer(key_of(f"/rest/api/2/issue/{issue_id}"), ("ok", "json"))
        answer(key_of(f"/rest/api/2/issue/{issue_id}/assignee"), ("ok", "json"))
        answer(key_of(f"/rest/api/2/issue/{key}/worklog"), ("worklog_added", "json"))

    # The activity feed: a first page, then the same with newer events on later polls.
    events = [event_json(n, e, 25 + n * 97) for n, e in enumerate(EVENTS)]
    pages = [events]
    for step, added in enumerate(LATER_EVENTS, start=1):
        newer = [event_json(100 * step + n, e, -5 * (step * 2 + n)) for n, e in enumerate(added)]
        pages.append(newer + pages[-1])
    feed = []
    for index, values in enumerate(pages, start=1):
        write(f"events_{index}.json", {"startAt": 0, "maxResults": 50, "isLast": True, "values": values})
        feed.append((f"events_{index}", "json"))
    answer(key_of("/rest/mobile/events/3.0", {"startAt": "0"}), *feed)
    answer(key_of("/rest/mobile/events/3.0/read/all"), ("ok", "json"))

    with open(os.path.join(HERE, "URLSessionMock.json"), "w", encoding="utf-8") as f:
        json.dump({"responses": table}, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"{len(issues)} issues, {len(table)} requests answered")


if __name__ == "__main__":
    main()

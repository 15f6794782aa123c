#!/usr/bin/env python3
"""Writes the demo site's seed (scripts/demo/site.json) and its images (avatars, icons,
attachments) from the content below.

The program serves the seed with its in-memory Jira site (ZuvoDataKit/Testing/JiraSite):
the site answers every request from its state and keeps what the screens write. This
script only says what the site holds: two projects with a Scrum board (a closed, an active
and a future sprint and a backlog) and a Kanban board, about forty issues over five
statuses with epics, sub-tasks, links, labels, priorities, several people with avatars,
comments, attachments, work logs, components, versions, quick filters and the activity
of the last days. Dates are written relative to the day the site starts ("-12d 10:07",
"-3h"), so the demo always looks recent. README.md describes the seed's members.

Add content to the tables below and run it again: python3 scripts/demo/generate_demo.py
It rewrites site.json and the images it owns and leaves every other file alone.
"""
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = "https://demo.zuvo.invalid"
# The person the demo signs in as, and the password every person signs in with.
DEMO_PERSON = "dana"
PASSWORD = "demo"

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
    # id, name, state, start, end, complete (relative to the day the site starts: see README.md)
    (11, "Sprint 7", "closed", "-20d 09:00", "-7d 17:00", "-7d 16:40"),
    (12, "Sprint 8", "active", "-6d 09:00", "+8d 17:00", None),
    (13, "Sprint 9", "future", None, None, None),
]
# Where the pull requests of each kind of source host live (the addresses lead nowhere).
GIT_HOSTS = {
    "GitHub": "https://github.demo.zuvo.invalid/kestrelvale/zuvo-desktop/pull/",
    "GitLab": "https://gitlab.demo.zuvo.invalid/zuvo/desktop/-/merge_requests/",
    "bitbucket": "https://bitbucket.demo.zuvo.invalid/projects/ZUV/repos/desktop/pull-requests/",
}
EPIC_COLOURS = {"ZUV-1": "ghx-label-2", "ZUV-2": "ghx-label-6", "ZUV-3": "ghx-label-4"}

# The issues: key, type, summary, status, priority, assignee, reporter, sprint (id or None),
# labels, epic key, parent key, description, and extras (comments, worklog, attachments,
# links as (type, outward key), pull requests as (host, id, title, status)).
# A description as a careless or hostile site may render it (a site that allows the {html}
# macro passes its HTML on as it is): images and a style sheet naming local files and the
# endless device, a link whose text names another address than its target, a link relative to
# the site, tables nested 24 deep and elements nested 400 deep. The program shows it without
# reading a local file and without a pause.
HOSTILE_PAGE = (
    "The customer pasted the page the export opened, as their browser showed it:\n"
    "{html}<p>The exported page:</p>"
    "<p><img src=\"file:///etc/issue\" alt=\"\"><img src=\"FILE:///etc/hostname\"><img src=\"/etc/issue\">"
    "<img src=\"file:///dev/zero\"></p><style>@import url(\"file:///etc/issue\");</style>"
    "<p>Sign in again at <a href=\"https://phish.example/login\">https://demo.zuvo.invalid/login</a>, "
    "or see <a href=\"/browse/SUP-3\">SUP-3</a>.</p>"
    + "<table border=\"1\"><tr><td>" * 24 + "the innermost cell" + "</td></tr></table>" * 24
    + "<div>" * 400 + "the deepest line" + "</div>" * 400 + "{html}"
)

ISSUES = [
    ("ZUV-1", "epic", "Offline mirror", "progress", "high", "mira", "dana", None, ["sync"], None, None,
     "Everything the user picked stays readable without a connection.", {}),
    ("ZUV-2", "epic", "Board and backlog", "progress", "high", "jonas", "dana", None, ["board"], None, None,
     "Cards move between columns with transitions; the backlog ranks and plans sprints.", {}),
    ("ZUV-3", "epic", "Onboarding", "todo", "medium", "priya", "dana", None, ["ux"], None, None,
     "A first start that gets people to their board in under a minute.", {}),
    ("ZUV-4", "story", "Incremental sync of a board since its last full sync", "progress", "high", "mira", "dana", 12,
     ["sync"], "ZUV-1", None,
     "Only issues updated since the board's last synchronisation are fetched, within its filter.\n\n"
     "h3. How it works\n"
     "# Read the board's filter from its configuration.\n"
     "# Ask for the issues updated since the last sync.\n"
     "# Merge them into the mirror; a full sync resets the time.\n\n"
     "The search it sends:\n"
     "{code:sql}\nfilter = 10000 AND updated >= \"2026/12/01 10:00\" ORDER BY Rank\n{code}\n\n"
     "||Sync||Issues fetched||Time||\n"
     "|first|every issue of the board|about a minute|\n"
     "|incremental|the _updated_ ones|a second or two|\n\n"
     "See [the search reference|https://developer.atlassian.com/cloud/jira/platform/rest/v2/api-group-issue-search/] "
     "and ZUV-9 for the progress texts.",
     {"comments": [("jonas", "The filter id comes from the board configuration, so we never miss issues that moved out of the board."),
                   ("mira", "Agreed. I will keep the last-sync time per board and reset it on a full sync.")],
      "worklog": [("mira", "3h", 10800, "Chain and time bookkeeping")],
      "links": [("Blocks", "ZUV-9")],
      "pullRequests": [("GitHub", "#41", "Incremental board sync since the last full sync", "OPEN"),
                       ("bitbucket", "#12", "Keep the last synchronisation time per board", "MERGED")]}),
    ("ZUV-5", "task", "Worker context merges into the main context", "done", "high", "mira", "mira", 12, ["sync", "core"],
     "ZUV-1", None, "Saves of the worker context reach the screens through one change notice per turn.",
     {"worklog": [("mira", "5h", 18000, "Merge and notices"), ("jonas", "1h", 3600, "Review")],
      "pullRequests": [("GitHub", "#37", "Merge the worker context's saves into the main context", "MERGED")]}),
    ("ZUV-6", "story", "Drag a card to another column", "review", "highest", "jonas", "priya", 12, ["board"], "ZUV-2", None,
     "The target column accepts a card when one of its statuses is reachable by a transition.\n\n"
     "* one reachable status: the card moves at once\n"
     "* several: the status picker asks\n"
     "** the picker lists only the column's statuses\n"
     "* none: the column is dimmed while dragging\n\n"
     "!column-drop.png|thumbnail!",
     {"comments": [("priya", "When two statuses are reachable we ask with the status picker."),
                   ("jonas", "Done in the branch; it ranks the card between its new neighbours.")],
      "attachments": [("column-drop.png", (52, 120, 246)), ("drop-demo.ogv", (208, 32, 32))],
      "links": [("Relates", "ZUV-7")],
      "pullRequests": [("GitHub", "#44", "Drag cards between columns with a transition and a rank request", "OPEN"),
                       ("GitLab", "!8", "Ask with the status picker when a drop can end in two statuses", "DECLINED")]}),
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
     ["login", "customer"], None, None,
     "The old session cookie is sent after the password changed, and every request is refused with *401*.\n\n"
     "It happens with _cookie_ accounts on cloud sites only: sign in, change the password on the site, "
     "then refresh a board. Server sites keep their session and are not affected.\n\n"
     "The fix clears the cookie jar on a refused session and opens the sign-in sheet.",
     {"comments": [("tomas", "Clearing cookies on a refused session fixes it; shipping in the next build."),
                   ("dana", "Thanks, I told the customer."),
                   ("mira", "Server sites keep their session cookie and are *not* affected."),
                   ("priya", "Could we tell the user to sign in again, instead of failing quietly?"),
                   ("jonas", "Yes: the sign-in sheet now opens on a refused session."),
                   ("dana", "The customer confirms it works after the update.")],
      "worklog": [("tomas", "2h", 7200, "Investigation"), ("jonas", "1h", 3600, "The sign-in sheet on a refused session"),
                  ("mira", "30m", 1800, "Checked the server sites")],
      "attachments": [("login-refused.png", (120, 84, 200))],
      "links": [("Relates", "ZUV-17"), ("Blocks", "SUP-9")]}),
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
    ("SUP-10", "bug", "Export opens an empty file", "todo", "medium", None, "mira", None, ["customer"], None, None,
     HOSTILE_PAGE, {}),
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


# What the tables above do not say: the site's fixed configuration.
RESOLUTIONS = [(10000, "Done", "Work has been completed on this issue."),
               (10001, "Won't Do", "This issue won't be actioned."),
               (10002, "Duplicate", "The problem is a duplicate of an existing issue."),
               (10003, "Cannot Reproduce", "All attempts at reproducing this issue failed.")]
LINK_TYPES = [(10000, "Blocks", "is blocked by", "blocks"), (10002, "Duplicate", "is duplicated by", "duplicates"),
              (10003, "Relates", "relates to", "relates to")]
# id, name, kind (see README.md), options (with a cascading list's second level)
CUSTOM_FIELDS = [
    (10002, "Rank", "rank", []),
    (10004, "Sprint", "sprint", []),
    (10008, "Epic Link", "epicLink", []),
    (10005, "Epic Name", "epicName", []),
    (10006, "Epic Colour", "epicColor", []),
    (10021, "Flagged", "flagged", [(10020, "Impediment")]),
    (10010, "Story Points", "number", []),
    (10003, "Area", "cascadingSelect", [(10100, "Backend", [(10102, "Database"), (10103, "API")]), (10101, "Frontend")]),
    (10011, "Start date", "date", []),
    (10012, "Release moment", "dateTime", []),
    (10014, "Reviewers", "multiUser", []),
    (10019, "Platforms", "checkboxes", [(10400, "Linux"), (10401, "macOS"), (10402, "Windows")]),
    (10022, "Severity", "select", [(10500, "Minor"), (10501, "Major"), (10502, "Critical")]),
]
# The fields of the create and edit screens: one of every kind the field editors edit (texts,
# a number, a day, a moment, one and several options, a cascading list, users, labels,
# versions, components, priority, sprint and epic). The estimates can always be set.
SCREEN = ["summary", "issuetype", "parent", "assignee", "reporter", "priority", "labels", "description", "duedate",
          "components", "fixVersions", "versions", "Sprint", "Epic Link", "Epic Name", "Area",
          "Story Points", "Start date", "Release moment", "Reviewers", "Platforms"]
# The fields a new issue of a project must have besides its summary (its create screen marks
# them required, and the site refuses an issue without them).
REQUIRED_FIELDS = {"ZUV": ["Severity"]}
# Fields that only the create screen shows.
CREATE_ONLY = ["Severity"]
COMPONENTS = {
    "ZUV": [(10200, "Sync", "The synchronisation and the local mirror", "mira"),
            (10201, "Board", "Boards, columns and the backlog", "jonas"),
            (10202, "Shell", "Windows, menus and settings", "tomas")],
    "SUP": [(10210, "Tickets", "Customer tickets", "dana")],
}
VERSIONS = {
    # id, name, released, start, release
    "ZUV": [(10300, "2.3", True, "-60d 00:00", "-21d 00:00"), (10301, "2.4", False, "-20d 00:00", "+20d 00:00")],
    "SUP": [],
}
QUICK_FILTERS = {
    1: [(1, "Only My Issues", "assignee = currentUser()"), (2, "Recently Updated", "updated >= -1d"),
        (3, "Bugs", "type = Bug")],
    2: [(4, "Customer", "labels = customer"), (5, "Only My Issues", "assignee = currentUser()")],
}
STORY_POINTS = {"story": 5, "bug": 3, "task": 2}
# The activity stream: who did what on which issue, newest first, the nth of them 25 + 97 n
# minutes before the site starts. The later ones happen a few minutes after the start, so that
# a poll while the program runs finds new activity.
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
# What happens while the program runs: minutes after the start, and the event.
LATER_EVENTS = [
    (2, ("jonas", "comment", "ZUV-7", "commented on", "The rank request goes relative to the card before it.", False)),
    (3, ("mira", "issueTransitioned", "ZUV-4", "moved", "In Progress \u2192 In Review", False)),
    (6, ("priya", "commentMention", "ZUV-13", "mentioned you on", "@Dana the widths are kept per view now.", False)),
]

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



def rel_minutes(minutes):
    """A time that many minutes before the site starts."""
    return f"-{max(1, int(minutes))}m"


def created_minutes(number):
    # The issues were made over the weeks before the demo starts; the last two today.
    if number >= 39:
        return (41 - number) * 90
    return (40 - number) * 2016 + 600 + (number * 7) % 60


def person(short):
    account, name, short, _ = PERSON[short]
    return {"key": short, "accountId": account, "name": name, "email": f"{short}@demo.zuvo.invalid",
            "password": PASSWORD, "avatar": f"avatar_{short}.png", "timeZone": "Europe/Berlin",
            "groups": ["jira-software-users"]}


def issue(number, entry):
    (key, kind, summary, status_key, priority_key, assignee, reporter, sprint_id, labels, epic, parent, description,
     extras) = entry
    iid = 20000 + number
    created = created_minutes(number)
    updated = created * 0.3
    result = {"key": key, "id": iid, "type": TYPES[kind][1], "summary": summary, "status": STATUSES[status_key][1],
              "priority": PRIORITIES[priority_key][1], "reporter": reporter, "created": rel_minutes(created),
              "updated": rel_minutes(updated), "labels": labels}
    if assignee:
        result["assignee"] = assignee
    if description:
        result["description"] = description
    if sprint_id:
        result["sprints"] = [sprint_id]
    if epic:
        result["epic"] = epic
    if parent:
        result["parent"] = parent
    if kind == "epic":
        result["epicName"] = summary
        result["epicColor"] = EPIC_COLOURS.get(key, "ghx-label-1")
    if number % 3 == 0:
        result["due"] = f"{'+' if number % 12 >= 3 else '-'}{abs(number % 12 - 3)}d 00:00"
    if kind in STORY_POINTS and key.startswith("ZUV-"):
        result["custom"] = {"Story Points": STORY_POINTS[kind] + number % 3}
    custom = result.setdefault("custom", {})
    if kind in ("bug", "task") and number % 4 == 1:
        custom["Area"] = ["Backend", "API"] if number % 8 == 1 else "Frontend"
    if kind in ("story", "epic") and sprint_id in (12, 13):
        custom["Start date"] = "-5d" if sprint_id == 12 else "+9d"
    if kind == "epic":
        custom["Release moment"] = "+20d 17:00"
    if kind in ("story", "bug") and assignee:
        custom["Reviewers"] = [p for p in (reporter, "mira") if p != assignee][:2]
    if kind == "bug":
        custom["Platforms"] = ["Linux", "Windows"] if number % 2 else ["macOS"]
    if not custom:
        del result["custom"]
    # The reporter and the assignee watch an issue, and now and then someone else too.
    watchers = [reporter] + ([assignee] if assignee and assignee != reporter else [])
    other = PEOPLE[number % len(PEOPLE)][2]
    if number % 3 == 1 and other not in watchers:
        watchers.append(other)
    result["watchers"] = watchers
    result["voters"] = [PEOPLE[(number + i) % len(PEOPLE)][2] for i in range(number % 4)]
    project_key = key.split("-")[0]
    if COMPONENTS.get(project_key):
        labels_component = {"sync": "Sync", "core": "Sync", "board": "Board", "backlog": "Board", "ui": "Shell",
                            "ux": "Shell", "a11y": "Shell", "customer": "Tickets"}
        components = sorted({labels_component[l] for l in labels if l in labels_component and any(
            c[1] == labels_component[l] for c in COMPONENTS[project_key])})
        if components:
            result["components"] = components
    if sprint_id in (12, 13):
        result["fixVersions"] = ["2.4"]
    elif sprint_id == 11:
        result["fixVersions"] = ["2.3"]
    if number % 11 == 5:
        result["flagged"] = True
    comments = []
    for i, (who, body) in enumerate(extras.get("comments", []), 1):
        comments.append({"id": iid * 10 + i, "author": who, "body": body,
                         "created": rel_minutes(updated + (created - updated) * (0.5 - 0.1 * i))})
    if comments:
        result["comments"] = comments
    worklogs = []
    spent = 0
    for i, (who, text, seconds, note) in enumerate(extras.get("worklog", []), 1):
        spent += seconds
        worklogs.append({"id": iid * 10 + 5 + i, "author": who, "timeSpent": text, "comment": note,
                         "started": rel_minutes(updated + (created - updated) * (0.8 - 0.1 * i))})
    if worklogs:
        result["worklogs"] = worklogs
        estimate = spent * 3 // 2 // 3600
        result["originalEstimate"] = f"{max(1, estimate)}h"
        result["remainingEstimate"] = "0m" if status_key == "done" else f"{max(1, estimate - spent // 3600)}h"
    attachments = []
    for i, (filename, colour) in enumerate(extras.get("attachments", []), 1):
        attachment_id = 30000 + iid % 1000 * 10 + i
        ATTACHMENT_IDS[filename] = (attachment_id, colour)
        # A video is a short clip kept beside the seed (attachment_<id>.ogv); pictures are drawn.
        video = filename.endswith(".ogv")
        attachments.append({"id": attachment_id, "filename": filename, "author": reporter,
                            "created": rel_minutes(created * 0.9), "mimeType": "video/ogg" if video else "image/png",
                            "file": f"attachment_{attachment_id}.{'ogv' if video else 'png'}",
                            "thumbnail": f"thumb_{attachment_id}.png"})
    if attachments:
        result["attachments"] = attachments
    links = [{"type": link_type, "outward": other} for link_type, other in extras.get("links", [])]
    if links:
        result["links"] = links
    pull_requests = [{"application": host, "id": pr_id, "name": title, "status": state,
                      "url": GIT_HOSTS[host] + pr_id.lstrip("#!"), "lastUpdate": rel_minutes(updated * (0.9 - 0.2 * i))}
                     for i, (host, pr_id, title, state) in enumerate(extras.get("pullRequests", []))]
    if pull_requests:
        result["pullRequests"] = pull_requests
    return result


def events():
    """The activity stream of EVENTS and LATER_EVENTS."""
    def event(index, entry, at):
        short, kind, key, what, detail, read = entry
        return {"id": 70000 + index, "type": kind, "issue": key, "actor": short, "did": what,
                "description": detail, "at": at, "read": read}
    seeded = [event(n, e, rel_minutes(25 + n * 97)) for n, e in enumerate(EVENTS)]
    seeded += [event(100 + n, e, f"+{minutes}m") for n, (minutes, e) in enumerate(LATER_EVENTS)]
    return seeded


ATTACHMENT_IDS = {}


def main():
    # Images: avatars, the icons of the issue types and priorities, the projects' avatars.
    for account, name, short, colour in PEOPLE:
        png(f"avatar_{short}.png", (48, 48), colour, True)
    for key, colour in TYPE_ICONS.items():
        icon(f"icon_type_{key}.png", colour, "square")
    for key, shape in PRIORITY_ICONS.items():
        icon(f"icon_priority_{key}.png", hex_colour(PRIORITIES[key][2]), shape)
    category_colours = {"new": (66, 82, 110), "indeterminate": (0, 82, 204), "done": (0, 135, 90)}
    for category, colour in category_colours.items():
        icon(f"icon_status_{category}.png", colour, "square", 16)
    project_colours = {"ZUV": (52, 120, 246), "SUP": (46, 170, 120)}
    for key in PROJECTS:
        icon(f"project_{key.lower()}.png", project_colours.get(key, (120, 120, 130)), "square", 48)

    statuses = list(STATUSES.values())
    seed = {
        "_comment": "Written by generate_demo.py from its tables: change those and run it again. See README.md.",
        "demo": {"kind": "cloud", "baseUrl": SITE, "person": DEMO_PERSON},
        "title": "Zuvo Demo",
        "people": [person(p[2]) for p in PEOPLE],
        "statuses": [{"id": int(sid), "name": name, "category": cat[1], "icon": f"icon_status_{cat[1]}.png"}
                     for sid, name, cat in statuses],
        "priorities": [{"id": int(pid), "name": name, "color": colour, "icon": f"icon_priority_{key}.png"}
                       for key, (pid, name, colour) in PRIORITIES.items()],
        "resolutions": [{"id": rid, "name": name, "description": text} for rid, name, text in RESOLUTIONS],
        "issueTypes": [{"id": int(tid), "name": name, "subtask": subtask, "icon": f"icon_type_{key}.png",
                        "level": 1 if key == "epic" else (-1 if subtask else 0)}
                       for key, (tid, name, subtask) in TYPES.items()],
        "linkTypes": [{"id": lid, "name": name, "inward": inward, "outward": outward}
                      for lid, name, inward, outward in LINK_TYPES],
        "customFields": [dict({"id": fid, "name": name, "kind": kind},
                              **({"options": [dict({"id": o[0], "value": o[1]},
                                                   **({"children": [{"id": c, "value": v} for c, v in o[2]]} if len(o) > 2 else {}))
                                              for o in options]} if options else {}))
                         for fid, name, kind, options in CUSTOM_FIELDS],
        # Every status is reached from every other, so that a card can go to any column.
        "workflows": [{"name": "Software", "initial": "To Do", "transitions": [
            {"id": 11 + 10 * i, "name": f"Move to {name}", "to": name,
             "from": [other for _, other, _ in statuses if other != name]}
            for i, (_, name, _) in enumerate(statuses)]}],
        "projects": [{"id": int(pid), "key": key, "name": name, "lead": DEMO_PERSON, "workflow": "Software",
                      "avatar": f"project_{key.lower()}.png", "createFields": SCREEN + CREATE_ONLY, "editFields": SCREEN,
                      "requiredFields": REQUIRED_FIELDS.get(key, []),
                      "issueTypes": [t[1] for t in TYPES.values()],
                      "components": [{"id": cid, "name": cname, "description": text, "lead": lead}
                                     for cid, cname, text, lead in COMPONENTS.get(key, [])],
                      "versions": [dict({"id": vid, "name": vname, "released": released},
                                        **({"start": start} if start else {}), **({"release": release} if release else {}))
                                   for vid, vname, released, start, release in VERSIONS.get(key, [])]}
                     for key, (pid, name) in PROJECTS.items()],
        "filters": [{"id": int(b[4]), "name": f"Filter for {b[1]}", "jql": f"project = {b[3]} ORDER BY Rank ASC",
                     "owner": DEMO_PERSON, "favourite": True} for b in BOARDS],
        "boards": [dict({"id": bid, "name": name, "type": kind, "project": project_key, "filter": int(filter_id),
                         "columns": [{"id": bid * 10 + i, "name": cname, "statuses": [STATUSES[s][1] for s in cstatuses]}
                                     for i, (cname, cstatuses) in enumerate(columns, 1)],
                         "quickFilters": [{"id": qid, "name": qname, "query": query}
                                          for qid, qname, query in QUICK_FILTERS.get(bid, [])]},
                        **({} if has_sprints else {"backlog": {"column": bid * 10, "statuses": []}}))
                   for bid, name, kind, project_key, filter_id, columns, has_sprints in BOARDS],
        "sprints": [dict({"id": sid, "board": 1, "name": name, "state": state,
                          "goal": "Cards move on the board" if state == "active" else ""},
                         **({"start": start} if start else {}), **({"end": end} if end else {}),
                         **({"complete": complete} if complete else {}))
                    for sid, name, state, start, end, complete in SPRINTS],
        "issues": [issue(n, e) for n, e in enumerate(ISSUES, 1)],
    }
    seed["events"] = events()
    with open(os.path.join(HERE, "site.json"), "w", encoding="utf-8") as f:
        json.dump(seed, f, indent=1, ensure_ascii=False)
        f.write("\n")

    # The attachments' images and their thumbnails.
    for filename, (attachment_id, colour) in ATTACHMENT_IDS.items():
        if filename.endswith(".ogv"):
            assert os.path.exists(os.path.join(HERE, f"attachment_{attachment_id}.ogv")), filename
        else:
            png(f"attachment_{attachment_id}.png", (96, 64), colour, False)
        png(f"thumb_{attachment_id}.png", (48, 32), colour, False)
    print(f"{len(seed['issues'])} issues, {len(seed['people'])} people, {len(seed['events'])} events")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks that the source folders stand in one order: a file includes only headers of its
own folder or of folders below it, the framework includes nothing of the application, and
nothing below the widgets includes a Qt Widgets header. The screen modules stand in one
order too: a module includes only modules of the rows below its own, never its parent nor a
sibling of its row, and no module includes, directly or through others, one that includes it.

Usage: check_layers.py <source root>    (exit 1 and a line per fault when the order breaks)"""
import os
import re
import sys

# Bottom to top. A folder may include its own level and every level below.
FRAMEWORK = ["Support", "Persistence", "Model", "Accounts", "NetworkKit", "Testing"]
# IssueCollections is the floor below the screen modules: what several screens share.
APPLICATION = ["Conversion", "Store", "Operations", "Services", "IssueCollections", "Modules", "UI",
               "IssueCollections/Views", "Modules/*/Views", "App"]
WIDGET_LEVELS = {"UI", "IssueCollections/Views", "Modules/*/Views", "App", "main"}

# The screen modules, bottom to top, a row of siblings at a time. A module includes the
# IssueCollections floor and the modules of the rows below its own; what a child tells its
# parent is the child's own delegate protocol, which the parent includes and adopts.
MODULES = [
    ["List"],
    ["CustomFieldInput"],
    ["CreateIssue"],
    ["NewIssueTableCell", "PickStatusWindow", "QuickFiltersTitlebar", "AddWorklog", "TimeTrackingSetEstimate",
     "PullRequests", "EventsNotifier", "CreateSprint"],
    ["CreateQuery"],
    ["KanbanColumn", "IssueDetail", "Events"],
    ["Kanban", "Backlog", "IssueList", "Search", "ContainerWindow"],
    ["MainView", "Sidebar", "SignInWindow"],
    ["MainWindow", "SmartbarWindow", "PreferencesWindow"],
]
MODULE_ROW = {name: row for row, names in enumerate(MODULES) for name in names}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def widget_headers():
    names = set()
    for base in ("/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets"):
        if os.path.isdir(base):
            names.update(n for n in os.listdir(base) if not n.endswith(".h") or n.startswith("q"))
    names.add("QtWidgets")
    return names


def level(library, relative):
    """The (library, rank, name) of a file or include path relative to its library root."""
    parts = relative.split("/")
    if library == "ZuvoDataKit":
        if len(parts) == 1:
            return (0, len(FRAMEWORK), "ZuvoDataKit")
        return (0, FRAMEWORK.index(parts[0]), parts[0]) if parts[0] in FRAMEWORK else None
    if len(parts) == 1:
        return (1, len(APPLICATION), "main")
    if parts[0] == "Modules":
        name = "Modules/*/Views" if len(parts) > 3 and parts[2] == "Views" else "Modules"
        return (1, APPLICATION.index(name), name)
    if parts[0] == "IssueCollections":
        name = "IssueCollections/Views" if len(parts) > 2 and parts[1] == "Views" else "IssueCollections"
        return (1, APPLICATION.index(name), name)
    return (1, APPLICATION.index(parts[0]), parts[0]) if parts[0] in APPLICATION else None


def target_of(include):
    first = include.split("/")[0]
    if first in FRAMEWORK or include == "ZuvoDataKit.h":
        return level("ZuvoDataKit", include)
    if first in APPLICATION or first == "Modules":
        return level("Zuvo", include)
    return None


def module_of(path):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "Modules" else None


def module_order_fault(relative, include):
    """Why an include of one module by another breaks the modules' order, or None."""
    own, target = module_of(relative), module_of(include)
    if own is None or target is None or own == target:
        return None
    for name in (own, target):
        if name not in MODULE_ROW:
            return f"the module {name} has no row in the modules' order"
    if MODULE_ROW[target] > MODULE_ROW[own]:
        return f"the module {target} stands above {own}"
    if MODULE_ROW[target] == MODULE_ROW[own]:
        return f"the module {target} is a sibling of {own}"
    return None


def module_cycles(edges):
    """The cycles of the modules' include graph, each as the modules it runs through."""
    cycles, state, path = [], {}, []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for target in sorted(edges.get(name, ())):
            if state.get(target) == "open":
                cycles.append(path[path.index(target):] + [target])
            elif target not in state:
                visit(target)
        path.pop()
        state[name] = "done"

    for name in sorted(edges):
        if name not in state:
            visit(name)
    return cycles


def main(root):
    widgets = widget_headers()
    faults = []
    # Which modules each module includes, for the search of cycles.
    module_edges = {}
    for library in ("ZuvoDataKit", "Zuvo"):
        base = os.path.join(root, library)
        for folder, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, base)
                own = level(library, relative)
                if own is None:
                    faults.append(f"{library}/{relative}: in a folder outside the order")
                    continue
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for kind, include in INCLUDE.findall(text):
                    where = f"{library}/{relative}: includes {include}"
                    if kind == "<":
                        if include.split("/")[0] in widgets and own[2] not in WIDGET_LEVELS:
                            faults.append(f"{where} (a widget header below the widgets)")
                        continue
                    target = target_of(include)
                    if target is None:
                        if "/" not in include:
                            faults.append(f"{where} (an include that does not name its folder)")
                        continue
                    if target[0] > own[0]:
                        faults.append(f"{where} (the framework includes the application)")
                    elif target[0] == own[0] and target[1] > own[1]:
                        faults.append(f"{where} ({target[2]} stands above {own[2]})")
                    elif library == "Zuvo":
                        own_module, target_module = module_of(relative), module_of(include)
                        if own_module and target_module and own_module != target_module:
                            module_edges.setdefault(own_module, set()).add(target_module)
                        fault = module_order_fault(relative, include)
                        if fault:
                            faults.append(f"{where} ({fault})")
    modules = os.path.join(root, "Zuvo", "Modules")
    folders = {name for name in os.listdir(modules) if os.path.isdir(os.path.join(modules, name))}
    for name in sorted(folders - set(MODULE_ROW)):
        faults.append(f"Zuvo/Modules/{name}: a module without a row in the modules' order")
    for name in sorted(set(MODULE_ROW) - folders):
        faults.append(f"the modules' order names {name}, which is no folder of Zuvo/Modules")
    # The order above rules cycles out while every module has its row; this holds without it.
    for cycle in module_cycles(module_edges):
        faults.append("the modules include each other: " + " -> ".join(cycle))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))

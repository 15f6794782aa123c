#pragma once

// What a row of the sidebar shows; it decides the row's cell, icon and menu.
enum class SidebarNodeKind { rootGroup, project, board, issueList, folder };

#pragma once

// The steps that the synchronisations report. The main view's and the sidebar's remote
// data managers name them as their own SyncOperation:
//   using SyncOperation = MainViewSyncOperation;
enum class MainViewSyncOperation {
    boardConfiguration,
    boardProjects,
    permissions,
    boardEpics,
    boardSprints,
    board,
    backlog,
    issues,
    createMeta,
};

enum class SidebarSyncOperation { boards, projects };

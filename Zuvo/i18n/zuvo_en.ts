<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="QueryProperty_no_users">
        <source>No users</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryProperty_no_epics">
        <source>No epics</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryProperty_no_projects">
        <source>No projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryProperty_no_sprints">
        <source>No sprints</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryProperty_no_issue_type">
        <source>No issue types</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryProperty_no_versions">
        <source>No versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ErrorHandler_default_title">
        <source>Something went wrong</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="TransitionIssueOperation_no_issue">
        <source>The issue is no longer in the store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="TransitionIssueOperation_no_transition">
        <source>The issue cannot reach this status from its current one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MoveToSprintOperation_no_issue">
        <source>The issue is no longer in the store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MoveToBoardOperation_no_issue">
        <source>The issue is no longer in the store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssueOperation_no_account_type">
        <source>You are not signed in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AddAttachmentOperation_no_issue">
        <source>The issue is no longer in the store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="FetchIssueOperation_no_issue">
        <source>The issue is no longer in the store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewRemoteDataManager_error_no_board">
        <source>The board is no longer in the store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewRemoteDataManager_error_no_filter">
        <source>The board or list has no usable filter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewRemoteDataManager_error_no_project">
        <source>The project is no longer in the store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewRemoteDataManager_error_no_project_create_meta">
        <source>The server sent no create metadata for the project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_menu_application">
        <source>&amp;Zuvo</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_preferences">
        <source>Preferences…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_check_for_updates">
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_logout_and_quit">
        <source>Log Out and Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_reset_and_quit">
        <source>Reset and Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_quit">
        <source>Quit Zuvo</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_menu_file">
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_new_issue">
        <source>New Issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_new_window">
        <source>New Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_new_tab">
        <source>New Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_new_list">
        <source>New Issue List…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_new_quick_filter">
        <source>New Quick Filter…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_new_sprint">
        <source>New Sprint…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_close_window">
        <source>Close Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_menu_edit">
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_find">
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_menu_view">
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_board_view">
        <source>Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_backlog_view">
        <source>Backlog</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_board_columns">
        <source>Board Columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_collapse_all">
        <source>Collapse All</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_expand_all">
        <source>Expand All</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_menu_synchronize">
        <source>&amp;Synchronize</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_synchronize_current_view">
        <source>Synchronize Current View</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_deep_synchronize_current_view">
        <source>Synchronize Everything in the Current View</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_synchronize_boards_and_projects">
        <source>Synchronize Boards and Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_menu_issue">
        <source>&amp;Issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_assign_to_me">
        <source>Assign to Me</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_assign_to">
        <source>Assign To…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_toggle_flag">
        <source>Flag or Unflag</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_toggle_watch">
        <source>Watch or Stop Watching</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_log_time">
        <source>Log Time…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_add_comment">
        <source>Add Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_add_attachment">
        <source>Add Attachment…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_add_subtask">
        <source>Add Sub-task</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_clone_issue">
        <source>Clone Issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_open_in_new_window">
        <source>Open in New Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_view_on_website">
        <source>View on Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_copy_metadata">
        <source>Copy Summary, Key and Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_copy_url">
        <source>Copy Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_copy_identifier">
        <source>Copy Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_delete_issue">
        <source>Delete Issue…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_menu_help">
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_feedback">
        <source>Send Feedback…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_contact_support">
        <source>Contact Support…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_show_quick_filters">
        <source>Show Quick Filters</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_hide_quick_filters">
        <source>Hide Quick Filters</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_show_notifications">
        <source>Show Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_hide_notifications">
        <source>Hide Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_show_issue_detail">
        <source>Show Issue Detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_hide_issue_detail">
        <source>Hide Issue Detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_show_sidebar">
        <source>Show Sidebar</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_hide_sidebar">
        <source>Hide Sidebar</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_expand_toolbar">
        <source>Expand Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_minimise_toolbar">
        <source>Minimise Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AccountManager_keychain_write_failed">
        <source>Your credentials could not be saved in the system keychain, so you were not signed in. Make sure the keychain is unlocked and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AccountManager_keychain_remove_failed">
        <source>The account was removed, but its credentials could not be removed from the system keychain.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Project_dictionary_no_dictionary">
        <source>The list of projects could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Project_error_creation">
        <source>A project could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_error_no_content">
        <source>The server answered without content. Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_error_server_unauthorized">
        <source>The server refused the request. Please sign in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_error_status">
        <source>The server could not handle the request. Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_error_no_response">
        <source>The server did not answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_autocomplete_other_site">
        <source>Suggestions can only be loaded from the signed-in Jira site.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_search_offset_cloud">
        <source>Jira Cloud pages search results with a token, not an offset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_search_token_server">
        <source>Jira Server pages search results with an offset, not a token.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_file_unreadable">
        <source>The file %1 could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_invalid_url">
        <source>The address of the Jira site is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_invalid_issue_key">
        <source>The issue key &quot;%1&quot; cannot be sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_request_cancelled">
        <source>The request was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_bad_request_url">
        <source>The address of the request is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_insecure_redirect">
        <source>The server redirected the request to an unencrypted address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_too_many_redirects">
        <source>The server redirected the request too many times.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_serialization_description">
        <source>The server&apos;s answer could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_parsing_description">
        <source>The server&apos;s answer is missing data Zuvo needs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_coredata_description">
        <source>The local database could not be read or written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_empty_description">
        <source>The server sent an empty answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_no_account">
        <source>No account is signed in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_save_failed_title">
        <source>Your changes could not be saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_save_failed_message">
        <source>Zuvo could not write your changes to its store on this computer. They are kept in memory; Zuvo tries again when it is next saved.

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_quit_save_failed_message">
        <source>Zuvo could not write your latest changes to its store on this computer. If you quit now, they are lost.

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_quit_anyway">
        <source>Quit Anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_update_available_title">
        <source>A new version of Zuvo is available</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_update_available_message">
        <source>Zuvo %1 is available; you have %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_up_to_date_title">
        <source>Zuvo is up to date</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_up_to_date_message">
        <source>You have the newest version, %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_update_failed_title">
        <source>Zuvo could not check for updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_update_failed_message">
        <source>The list of versions could not be read (%1). Try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_contact_subject">
        <source>Zuvo support request</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainMenuController_contact_content">
        <source>Please describe what you did and what happened:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="PreferencesWindowController_title">
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AdvancedTabViewController_clearCache_title">
        <source>Cache:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AdvancedTabViewController_clearCache_button">
        <source>Clear Cache…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AdvancedTabViewController_clearCache_confirm_title">
        <source>Clear the cache?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AdvancedTabViewController_clearCache_confirm_message">
        <source>Zuvo removes the images and files it keeps in its cache folder. They are downloaded again when they are needed. Your issues, boards and settings stay.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AdvancedTabViewController_clearCache_confirm_button">
        <source>Clear Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AdvancedTabViewController_clearCache_failed_title">
        <source>Some cached files could not be removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AdvancedTabViewController_clearCache_failed_message">
        <source>Items that could not be removed from %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GeneralTabView_time_tracking_title">
        <source>Time tracking:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GeneralTabView_time_tracking_button">
        <source>Show time tracking in issues</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GeneralTabView_markdown_title">
        <source>Editing:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GeneralTabView_markdown_button">
        <source>Write descriptions and comments in Markdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GeneralTabView_auto_sync">
        <source>Synchronisation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GeneralTabView_auto_sync_button">
        <source>Synchronise the current view every minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GeneralTabViewController_title">
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="NotificationsTabView_title">
        <source>Notifications:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="NotificationsTabView_enable_notifications">
        <source>Notify me of new activity on the site</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="NotificationsTabViewController_title">
        <source>Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GeneralTabView_show_new_issue_title">
        <source>New issue window:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GeneralTabView_show_smart_bar">
        <source>Smartbar:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ShortcutsTabViewController_title">
        <source>Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewRemoteDataManager_error_sync_date">
        <source>The date of the last full synchronisation is not a valid date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="RelativeDateFormatter_today">
        <source>Today</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="RelativeDateFormatter_yesterday">
        <source>Yesterday</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="RelativeDateFormatter_tomorrow">
        <source>Tomorrow</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="NSViewController_ok">
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ErrorHandler_OK">
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ErrorHandler_contact_us">
        <source>Contact Us</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="DeletableDatePickerView_clear_button">
        <source>Clear date</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="DeletableDatePickerView_date">
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="LoaderView_accessibility_name">
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchTableHeaderView_search_placeholder">
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SuggestionTokenFieldView_token_field">
        <source>Values</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SuggestionTokenFieldView_suggestions_button">
        <source>Show suggestions</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SuggestionWindow_accessibility_name">
        <source>Suggestions</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_operation_boardConfiguration">
        <source>Fetching the board&apos;s configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_operation_boardProjects">
        <source>Fetching the board&apos;s projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_operation_permisions">
        <source>Fetching your permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_operation_boardEpics">
        <source>Fetching the epics</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_operation_boardSprints">
        <source>Fetching the sprints</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_operation_board">
        <source>Fetching the board&apos;s columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_operation_backlog">
        <source>Fetching the backlog</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_operation_issues">
        <source>Fetching the issues</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_operation_createMeta">
        <source>Fetching the fields of new issues</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainView_accessible_name">
        <source>Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainView_state_accessible_name">
        <source>Synchronisation state</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_progress_completed_information">
        <source>The first synchronisation of a board or project fetches all of it and can take a while. Later ones fetch only what changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainView_progress_accessible_name">
        <source>Synchronisation progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_progress_completed">
        <source>%1% done. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_no_selection">
        <source>Select a board, a project or an issue list in the sidebar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_searching_boards">
        <source>Looking for your boards and projects…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainViewViewController_not_reachable">
        <source>The site cannot be reached. Check the network connection, then refresh.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueList_Default_assignedToMe">
        <source>Assigned to me</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueList_Default_isWatching">
        <source>Watching</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueList_Default_reportedByMe">
        <source>Reported by me</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueList_Default_recentlyCreated">
        <source>Recently created</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Error_no_account_type">
        <source>Zuvo does not know whether the signed-in account is on a cloud site or a server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarLocalDataManager_Favorites_title">
        <source>Favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarLocalDataManager_Lists_title">
        <source>Lists</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarLocalDataManager_Projects_title">
        <source>Projects</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarPresenter_removedFavorites_title">
        <source>Favorites removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarPresenter_removedFavorites_message">
        <source>The server no longer lists %1, so it was removed from your favorites.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarPresenter_newgroup_title">
        <source>New folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarSearchField_clearButton">
        <source>Clear the search</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarView_accessibleName">
        <source>Sidebar</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarView_outlineView">
        <source>Boards, projects and lists</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarView_createButton">
        <source>New folder or list</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarView_searchField_placeholder">
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarViewController_delete_question">
        <source>Delete “%1”?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarViewController_delete_folder_info">
        <source>What the folder holds stays in the sidebar, in the folder&apos;s place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarViewController_delete_list_info">
        <source>The list and its query are deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarViewController_delete_confirm">
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarViewController_menu_delete">
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarViewController_menu_create_group">
        <source>New Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarViewController_menu_create_list">
        <source>New List…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowPresenter_invalidURL">
        <source>This is not the address of a site. Enter your Jira site&apos;s address, such as jira.example.com.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowPresenter_error_domain">
        <source>The sign-in could not be finished. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowPresenter_error_cookie">
        <source>The site did not start a session after the sign-in. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowPresenter_error_account">
        <source>Your account could not be saved. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowPresenter_checkRemember_title">
        <source>Stay signed in</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowPresenter_checkRemember_text">
        <source>On your site&apos;s sign-in page, tick &quot;Remember my login on this computer&quot;, so that you stay signed in.</source>
        <oldsource>On your site&apos;s sign-in page, tick &quot;Remember my login on this computer&quot;, so that you stay signed
</oldsource>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowPresenter_plainHTTP_title">
        <source>Send your password unencrypted?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowPresenter_plainHTTP_text">
        <source>The address starts with http://, so your user name and password would travel over the network unencrypted, readable by anyone on the way. Use https:// when your site offers it.</source>
        <oldsource>The address starts with http://, so your user name and password would travel over the network
</oldsource>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowPresenter_plainHTTP_confirm">
        <source>Send Unencrypted</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowView_errorTextField">
        <source>Check the site address and your sign-in details, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BasicAuthenticationFormView_jira_labelTextField">
        <source>Your Jira site</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BasicAuthenticationFormView_jira_domainTextField_placeholder">
        <source>jira.yourcompany.com</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BasicAuthenticationFormView_jira_usernameTextField">
        <source>User name or email</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BasicAuthenticationFormView_jira_passwordTextField">
        <source>Password or API token</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BasicAuthenticationFormView_jira_login">
        <source>Sign In</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BasicAuthenticationFormView_jira_requirement">
        <source>Jira Cloud takes your email and an API token; Jira Server 7.0 or later your user name and password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BasicAuthenticationFormView_alternative_signin">
        <source>Sign in on your site&apos;s own page instead</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowController_title">
        <source>Sign In</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowView_progressIndicator">
        <source>Signing in</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowView_backButton">
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowView_webView">
        <source>Your site&apos;s sign-in page</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="URLTextFieldContainerView_protocol">
        <source>Protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="WebAuthenticationFormView_jira_domainTextField_placeholder">
        <source>yourcompany.atlassian.net</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="URLTextFieldContainerView_address">
        <source>Site address</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="WebAuthenticationFormView_jira_labelTextField">
        <source>Your Jira site</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="WebAuthenticationFormView_jira_login">
        <source>Sign In</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="WebAuthenticationFormView_jira_requirement">
        <source>Works with Jira Cloud and Jira Server 7.0 or later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="WebAuthenticationFormView_alternative_signin">
        <source>Sign in with a user name and password instead</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Error_no_context">
        <source>The local store is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanColumnInteractor_no_transition">
        <source>The issue cannot be moved to this status from its current one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanColumnInteractor_some_issues_not_moved">
        <source>These issues are in no sprint and were not moved to the backlog:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanColumnInteractor_some_issues_no_backlog">
        <source>This board has no backlog to move issues to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanColumnPresenter_no_project_or_issue_type_title">
        <source>Choose a project and an issue type</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanColumnPresenter_no_project_or_issue_type_message">
        <source>The new issue needs a project and an issue type before it can be created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanColumnPresenter_no_status">
        <source>This column has no status for a new issue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Delete_issue_alert_subtasks">
        <source>Their subtasks are deleted too.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ContainerWindowController_title">
        <source>Close this window?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ContainerWindowController_message">
        <source>What you entered has not been saved and will be lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ContainerWindowController_close">
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ContainerWindowController_cancel">
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_ascending">
        <source>Ascending</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_dueDate">
        <source>Due Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_priority">
        <source>Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_status">
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_type">
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_project">
        <source>Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_epic">
        <source>Epic</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_isLocalSearchResult">
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_sprint">
        <source>Sprint</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_dueDate_title_no_value">
        <source>No due date</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_priority_title_no_value">
        <source>No priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_status_title_no_value">
        <source>No status</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_type_title_no_value">
        <source>No type</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_project_title_no_value">
        <source>No project</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_epic_title_no_value">
        <source>No epic</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_isLocalSearchResult_title_no_value">
        <source>From the server</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupByMenu_sprint_title_no_value">
        <source>Backlog</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowPresenter_title">
        <source>Zuvo</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SortByMenu_groupBy">
        <source>Group By</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SortByMenu_created">
        <source>Created</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SortByMenu_updated">
        <source>Updated</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SortByMenu_dueDate">
        <source>Due Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SortByMenu_identifier">
        <source>Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SortByMenu_priority">
        <source>Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SortByMenu_status">
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SortByMenu_type">
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SortByMenu_epic">
        <source>Epic</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SortByMenu_rank">
        <source>Rank</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailContainerView_no_issue">
        <source>No issue selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowViewController_toolbar_no_connectivity">
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowViewController_toolbar_sidebar">
        <source>Sidebar</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowViewController_toolbar_favourite">
        <source>Favourite</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowViewController_toolbar_refresh">
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowViewController_toolbar_create_issue">
        <source>New Issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowViewController_toolbar_sort">
        <source>Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowViewController_toolbar_search">
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowViewController_toolbar_notifications">
        <source>Activity</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowViewController_toolbar_issueDetail">
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowWireframe_create_issue_title">
        <source>New Issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="EventsView_title">
        <source>Activity</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="EventsView_empty">
        <source>No activity yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ToolbarItemType_boards_title">
        <source>Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ToolbarItemType_backlog_title">
        <source>Backlog</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanColumnView_addIssuse_tooltip">
        <source>Create a new issue in this column</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Delete_issue_alert_title">
        <source>Delete these issues?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Delete_issue_alert_confirm">
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Delete_issue_alert_cancel">
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanColumnViewController_move_to_backlog">
        <source>Move to Backlog</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Delete Issues">
        <source>Delete Issues (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="PickStatusWindow_title">
        <source>Choose a status</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="PickStatusWindowView_title_single">
        <source>Move %1 to which status?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="PickStatusWindowView_title_multiple">
        <source>Move %1 issues to which status?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanViewController_accessibleName">
        <source>Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SingleInstance_notAnswering_title">
        <source>Zuvo is already running</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SingleInstance_notAnswering_message">
        <source>Zuvo is already open but does not answer. It may be busy: wait a moment and try again. If it stays unresponsive, quit it before you open Zuvo again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowController_loadFailed_offline">
        <source>This computer is not connected to the internet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowController_loadFailed_secureConnection">
        <source>A secure connection to the site could not be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowController_loadFailed_unsafePort">
        <source>The address uses a port that web pages may not be opened on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowController_loadFailed_redirects">
        <source>The site sent the page on to other addresses too many times.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowController_loadFailed_invalidAddress">
        <source>The address of the site is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowController_loadFailed_notFound">
        <source>The site could not be found. Check its address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowController_loadFailed_certificate">
        <source>The site&apos;s security certificate is not valid or not trusted, so its page was not opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowController_loadFailed_unreachable">
        <source>The site could not be reached. Check its address and your network connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SignInWindowController_loadFailed_other">
        <source>The site&apos;s sign-in page could not be loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ShortcutRecorderView_use_new_issue">
        <source>opening a new issue window</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ShortcutRecorderView_use_smartbar">
        <source>opening the Smartbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ShortcutRecorderView_use_menu_item">
        <source>the menu item “%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ShortcutRecorderView_in_use_title">
        <source>Shortcut already in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ShortcutRecorderView_in_use_message">
        <source>%1 is already the shortcut for %2. Choose another combination.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="EventHeaderView_all_read">
        <source>Mark All Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="EventHeaderView_unread">
        <source>unread</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="EventsNotifierPresenter_notification_new_events_title">
        <source>New activity</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="EventsNotifierPresenter_notification_new_events_subtitle">
        <source>%1 new events</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="DesktopNotificationPoster_open">
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="TrayIcon_unread_event">
        <source>Zuvo: 1 unread event</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="TrayIcon_unread_events">
        <source>Zuvo: %1 unread events</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_assign_no_user">
        <source>The issue cannot be assigned: the site does not know the user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CustomFieldInputPresenter_not_string">
        <source>The value of the field is not text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CustomFieldInputPresenter_not_an_option">
        <source>Choose one of the field&apos;s options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CustomFieldInputPresenter_not_a_number">
        <source>Type a number, with a point before the decimals.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ListView_table">
        <source>Choices</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ListView_loading">
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ListView_noResults">
        <source>No results</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailInteractor_unassigned">
        <source>Unassigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailInteractor_no_issue_found">
        <source>The issue is no longer here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailPresenter_unassigned">
        <source>Unassigned</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailsTableCellView_created">
        <source>Created</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailsTableCellView_modified">
        <source>Updated</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailPresenter_delete_with_subtasks">
        <source>%1 will be deleted with its sub-tasks (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailPresenter_offline_update">
        <source>The site cannot be reached. Your change is kept: save it again once you are online.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailRemoteDataManager_no_account_type">
        <source>The kind of your account is not known. Sign in again, then try once more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailRemoteDataManager_no_user_found">
        <source>Your user could not be found. Sign in again, then try once more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailAttachmentsTableCellView_addAttachment_tooltip">
        <source>Attach files</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailAttachmentsTableCellView_title">
        <source>Attachments</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailAttachmentsTableCellView_no_attachments">
        <source>No attachments. Drop files here to attach them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailCommentsTableCellView_title">
        <source>Comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailCommentsTableCellView_no_comments">
        <source>No comments yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailTypeCommentTableCellView_placeholder">
        <source>Add a comment…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailTypeCommentTableCellView_addComment_title">
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailTypeCommentTableCellView_addComment_tooltip">
        <source>Send the comment (Ctrl+Return)</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailDescriptionTableCellView_title">
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailDescriptionTableCellView_no_description">
        <source>No description</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailDescriptionTableCellView_edit">
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailDescriptionTableCellView_save">
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailDescriptionTableCellView_cancel">
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailDescriptionTableCellView_help">
        <source>How to format the text</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailDetailsTableCellView_show_fields">
        <source>Show all fields</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailsTableCellView_title">
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailToolbarTableCellView_statusButton_tooltip">
        <source>Change the status</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailToolbarTableCellView_pullRequestsButton_tooltip">
        <source>Pull requests</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailToolbarTableCellView_watchButton_tooltip">
        <source>Watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailToolbarTableCellView_flagButton_tooltip">
        <source>Flag</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailToolbarTableCellView_linkButton_tooltip">
        <source>Copy the link</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailToolbarTableCellView_viewOnlineButton_tooltip">
        <source>Open on the site</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailToolbarTableCellView_expandButton_tooltip">
        <source>Open in a new window</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailToolbarTableCellView_unflagButton_tooltip">
        <source>Remove the flag</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailToolbarTableCellView_unwatchButton_tooltip">
        <source>Stop watching</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailView_cancel_editing">
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailView_save_editing">
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailView_outdated">
        <source>This issue was changed on the site. Save or cancel your edits to see the changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailViewController_attach_files">
        <source>Attach Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailViewController_delete_title">
        <source>Delete this issue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailViewController_attachment_not_downloaded">
        <source>The attachment could not be downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailSubtasksTableCellView_title">
        <source>Sub-tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailParentTaskTableCellView_title">
        <source>Parent</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailIssueLinksTableCellView_title">
        <source>Linked issues</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailSubtasksTableCellView_createSubtask_tooltip">
        <source>Create a sub-task</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailSubtasksTableCellView_no_subtasks">
        <source>No sub-tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailTimeTrackingTableCellView_addWorklog_tooltip">
        <source>Log work</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailTimeTrackingTableCellView_title">
        <source>Time tracking</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailTimeTrackingTableCellView_setEstimate">
        <source>Set the estimate</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailTimeTrackingTableCellView_history">
        <source>Work log</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailTimeTrackingTableCellView_time_logged">
        <source>Logged</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueDetailTimeTrackingTableCellView_time_left">
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="WorklogView_logged">
        <source>logged</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="WorklogView_on_the">
        <source>on</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AssigneeButton_change_button">
        <source>Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowTabGroup_new_tab">
        <source>New Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_store_refused_title">
        <source>Zuvo cannot open its store</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_store_refused_message">
        <source>%1

You can set the store aside and start with a new one: its files stay in “%2”, renamed with today&apos;s date, and nothing is deleted. Signing in and the next synchronisation fill the new store.

Or quit, and everything stays as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_store_refused_set_aside">
        <source>Set Aside and Start Anew</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_store_refused_quit">
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_store_set_aside_failed_title">
        <source>The store could not be set aside</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_store_set_aside_failed_message">
        <source>%1

Zuvo quits and leaves the store&apos;s files as they are.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="StoreSetAside_rename_failed">
        <source>“%1” could not be renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="StoreSetAside_nothing">
        <source>There is no store file at “%1” to set aside.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_request_took_too_long">
        <source>The server took too long to answer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoError_answer_too_large">
        <source>The server&apos;s answer was too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BacklogInteractor_move_to_sprint_error_sprint_not_found">
        <source>The sprint could not be found. Refresh the backlog and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BacklogInteractor_move_to_board_no_column">
        <source>This board has no column to move the issues to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BacklogInteractor_move_to_sprint_error_key_not_found">
        <source>The sprint field of this issue is not known yet. Open the issue, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BacklogView_accessibleName">
        <source>Backlog</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BacklogView_empty">
        <source>There are no issues here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BacklogViewController_move_to_sprint">
        <source>Move to Sprint</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BacklogViewController_move_to_board">
        <source>Move to Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupIssueTableCellView_no_value">
        <source>No value</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Issue Count one">
        <source>1 issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Issue Count">
        <source>%1 issues</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateSprintPresenter_end_before_start">
        <source>The sprint must end after it starts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateSprintView_title">
        <source>New Sprint</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateSprintView_cancel_button_title">
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateSprintView_create_button_title">
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateSprintView_sprint_name_title">
        <source>Sprint name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateSprintView_sprint_goal_title">
        <source>Sprint goal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateSprintView_start_date_title">
        <source>Start date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateSprintView_end_date_title">
        <source>End date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QuickFilter_Default_assignedToMe">
        <source>Assigned to Me</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QuickFilter_Default_incomplete">
        <source>Incomplete</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QuickFilterButton_Delete_title">
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QuickFiltersTitlebarView_quick_filters_title">
        <source>QUICK FILTERS</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QuickFiltersTitlebarView_sprints">
        <source>Sprints</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QuickFiltersTitlebarView_assignee">
        <source>Assignee</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QuickFiltersTitlebarView_create_quickfilter">
        <source>New Quick Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateQueryView_predicateEditorTitleTextField">
        <source>Show the issues that match these conditions:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateQueryView_help">
        <source>Help on the query builder</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateQueryView_addCompound_title">
        <source>Add Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateQueryView_cancel_title">
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateQueryView_newList_title">
        <source>New List</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateQueryView_listNameTitleTextField">
        <source>List name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateQueryView_save_title_list">
        <source>Create List</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateQueryView_newQuickFilter_title">
        <source>New Quick Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateQueryView_quickFilterNameTitleTextField">
        <source>Quick filter name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateQueryView_save_title_quickfilter">
        <source>Create Quick Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_operator_equalTo">
        <source>is</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_operator_notEqualTo">
        <source>is not</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_operator_greaterThan">
        <source>is greater than</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_operator_greaterThanOrEqualTo">
        <source>is greater than or equal to</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_operator_lessThan">
        <source>is less than</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_operator_lessThanOrEqualTo">
        <source>is less than or equal to</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_operator_contains">
        <source>contains</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_compound_all">
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_compound_any">
        <source>Any</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_compound_none">
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_compound_title">
        <source>of the following are true</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_field">
        <source>Field</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_operator">
        <source>Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_value">
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_remove_row">
        <source>Remove this row</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_add_row">
        <source>Add a row</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_value_empty">
        <source>Empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_value_yes">
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QueryPredicateEditor_value_no">
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AddWorklogView_title">
        <source>Log work</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AddWorklogView_time_spent">
        <source>Time spent</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AddWorklogView_start_time">
        <source>Started</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AddWorklogView_time_spent_placeholder">
        <source>For example 1h 30m</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AddWorklogView_description">
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AddWorklogView_add_worklog">
        <source>Log Work</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="PullRequestView_viewOnline">
        <source>View Online</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="PullRequestsView_title">
        <source>Pull requests</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="PullRequestsView_empty">
        <source>No pull request is linked to this issue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="TimeTrackingSetEstimateView_title">
        <source>Estimates</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="TimeTrackingSetEstimateView_title_original_estimate">
        <source>Original estimate</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="TimeTrackingSetEstimateView_original_estimate">
        <source>For example 1w 2d</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="TimeTrackingSetEstimateView_title_remaining_estimate">
        <source>Remaining estimate</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="TimeTrackingSetEstimateView_remaining_estimate">
        <source>For example 3d 4h</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="TimeTrackingSetEstimateView_set_estimate">
        <source>Set Estimates</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueListView_accessibleName">
        <source>Issues of the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueListView_no_issue_found">
        <source>No issue matches this list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssuePresenter_placeholder_summary">
        <source>Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssuePresenter_placeholder_description">
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssuePresenter_error_no_issue_type">
        <source>The chosen project offers no issue type to create.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssuePresenter_no_project_title">
        <source>No project</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssuePresenter_no_project_message">
        <source>There is no project to create an issue in yet. Synchronise the projects first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssuePresenter_error_no_create_meta">
        <source>The chosen project has no create metadata yet. Synchronise it and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssuePresenter_not_a_file_title">
        <source>Only files can be attached</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssuePresenter_not_a_file_message">
        <source>These are folders or cannot be read, and are not attached:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssuePresenter_created_with_errors">
        <source>The issue was created, but not everything went with it</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssueView_add_attachment">
        <source>Attach Files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssueView_create_new_issue">
        <source>Create Issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssueViewController_missing_field">
        <source>Fill in this field</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="NewIssueTableCellPresenter_error_no_create_meta">
        <source>The chosen project has no create metadata yet. Synchronise it and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="NewIssueTableCellView_summary_placeholder">
        <source>What needs to be done?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="NewIssueTableCellView_deleteButton_tooltip">
        <source>Discard the new issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="NewIssueTableCellView_pickIssueType_add">
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchViewPresenter_group_title_localResult">
        <source>Found in the mirror</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchViewPresenter_group_title_remoteResult">
        <source>From the server</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchPresenter_default_list_name">
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchView_disclosure_accessibleName">
        <source>Show the query</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchView_title">
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchView_search">
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchView_menu_accessibleName">
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchView_outline_accessibleName">
        <source>Search results</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchView_empty">
        <source>No issue holds this text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchViewController_create_list_from_search">
        <source>Create List from Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchView_failed">
        <source>The search did not reach the site: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SmartbarWindow_title">
        <source>Smartbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SmartbarWindowView_textfield_no_result">
        <source>No issue has this key</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SmartbarWindowView_textfield_placeholder">
        <source>Open an issue by its key</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SmartbarWindowView_table_accessibleName">
        <source>Issues</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AppDelegate_store_disk_full_message">
        <source>%1

The disk that holds “%2” is full. Make room on it and open Zuvo again: the store stays as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="GroupIssueTableCellView_addIssue_tooltip">
        <source>Create an issue in this group</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchRemoteDataManager_issue_without_id">
        <source>The issue is not on the site yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SingleInstance_handedOver">
        <source>Zuvo is already running with the data folder %1: this start was handed over to it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueCardTableCellViewModel_accessible_parent">
        <source>parent %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueCardTableCellViewModel_accessible_priority">
        <source>priority %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueCardTableCellViewModel_accessible_assignee">
        <source>assigned to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueCardTableCellViewModel_accessible_flagged">
        <source>flagged</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueCardTableCellViewModel_accessible_epic">
        <source>epic %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueCardTableCellViewModel_accessible_due">
        <source>due %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="IssueCardTableCellViewModel_accessible_label">
        <source>label %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="PopoverForm_unreadable_duration">
        <source>Zuvo cannot read this time. Write it as in 1w 2d 3h 30m, each unit at most once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ShortcutRecorderView_clear">
        <source>Clear the shortcut for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="QuickFiltersTitlebarView_searchField_name">
        <source>Filter issues</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarSearchField_filterIcon">
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarView_searchField_name">
        <source>Filter boards, projects and lists</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="AccessibleNames_required">
        <source>required</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchViewController_list_name">
        <source>Name of the new list:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SearchViewController_create_list">
        <source>Create List</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowViewController_toolbar_unread">
        <source>%1 unread</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarTreeModel_accessible_level">
        <source>level %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarTreeModel_accessible_group">
        <source>group</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarTreeModel_accessible_project">
        <source>project</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarTreeModel_accessible_board">
        <source>board</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarTreeModel_accessible_list">
        <source>list</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="SidebarTreeModel_accessible_folder">
        <source>folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Issue Count none">
        <source>No issues</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssuePresenter_attachments_not_added">
        <source>Its attachments were not added: add them to it once it shows here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssueOperation_created_not_kept_title">
        <source>%1 was created</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssueOperation_created_not_kept_message">
        <source>%1 is on the site, but it could not be kept here: %2 It shows here after the next synchronisation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoWebView_previous_part">
        <source>Previous part of the page</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ZuvoWebView_next_part">
        <source>Next part of the page</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BacklogPresenter_not_ranked_title">
        <source>Issues are not in their ranked order</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="BacklogPresenter_not_ranked_message">
        <source>Issues move between sprints by dragging while the backlog is sorted by Rank and grouped by Sprint. Choose them in the Sort menu and drag the issues again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanColumnPresenter_not_ranked_title">
        <source>Cards are not in their ranked order</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="KanbanColumnPresenter_not_ranked_message">
        <source>The board is sorted by another order than the rank, so a card cannot be moved within its column. Choose Rank in the Sort menu to order cards by dragging them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="MainWindowPresenter_search_title">
        <source>Search: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="CreateIssueOperation_no_issue">
        <source>Its draft is no longer in the store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ExternalLink_not_opened_title">
        <source>Could not open</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="ExternalLink_not_opened_message">
        <source>No program on this computer opened %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_quit_title">
        <source>Save your changes before quitting?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_close_title">
        <source>Save your changes before closing this window?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_message">
        <source>Your changes to %1 have not been saved. If you do not save them, they are lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_save">
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_discard">
        <source>Don&apos;t Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_cancel">
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_new_issue">
        <source>a new issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_named_new_issue">
        <source>the new issue “%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_quit_new_issue_title">
        <source>Quit and lose what you entered?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_close_new_issue_title">
        <source>Close this window?</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_list_last">
        <source>%1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_new_issue_quit_message">
        <source>What you entered for %1 has not been created yet; it is lost if you quit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_new_issue_close_message">
        <source>What you entered for %1 has not been created yet; it is lost if you close this window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_quit">
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UnsavedEdits_close">
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

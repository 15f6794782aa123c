#pragma once

#include "IssueCollections/IssueOutlinePresenterDelegate.h"

// The central view, as a backlog reaches the main window through it: what every outline of
// issues asks of it.
using BacklogPresenterDelegate = IssueOutlinePresenterDelegate;

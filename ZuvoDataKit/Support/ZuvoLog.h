#pragma once

#include <QLoggingCategory>

// The framework's log categories, one per area, all under "com.kestrelvale.Zuvo". Each
// writes its warnings and errors; its debug and info lines only when QT_LOGGING_RULES
// (or QLoggingCategory::setFilterRules) turns them on, e.g.
// "com.kestrelvale.Zuvo.network.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcSupport)  // "com.kestrelvale.Zuvo.support": the shared helpers
Q_DECLARE_LOGGING_CATEGORY(lcStore)    // "com.kestrelvale.Zuvo.store": the store and its files
Q_DECLARE_LOGGING_CATEGORY(lcImport)   // "com.kestrelvale.Zuvo.import": Jira's answers read into the store
Q_DECLARE_LOGGING_CATEGORY(lcAccounts) // "com.kestrelvale.Zuvo.accounts": accounts and the keychain
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)  // "com.kestrelvale.Zuvo.network": the REST client
Q_DECLARE_LOGGING_CATEGORY(lcSite)     // "com.kestrelvale.Zuvo.site": the in-memory site and the session double

#include "Support/ZuvoLog.h"

// Warnings and errors by default: a program left open says nothing unless asked.
Q_LOGGING_CATEGORY(lcSupport, "com.kestrelvale.Zuvo.support", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStore, "com.kestrelvale.Zuvo.store", QtWarningMsg)
Q_LOGGING_CATEGORY(lcImport, "com.kestrelvale.Zuvo.import", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAccounts, "com.kestrelvale.Zuvo.accounts", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNetwork, "com.kestrelvale.Zuvo.network", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSite, "com.kestrelvale.Zuvo.site", QtWarningMsg)

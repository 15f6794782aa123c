/*
 * While a LogCapture lives, the Qt message handler it installs collects one category's messages
 * and drops the rest; only one may live at a time, because s_current holds one pointer.
 */
#include "ModelTestSupport.h"

#include <cstring>

LogCapture *LogCapture::s_current = nullptr;

LogCapture::LogCapture()
{
    s_current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    s_current = nullptr;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (s_current && context.category && std::strcmp(context.category, "com.kestrelvale.Zuvo") == 0)
        s_current->m_messages.append(message);
}

#pragma once

// Files and folders whose mode forbids writing, as a user without special rights meets
// them. A process of the superuser writes them all the same; while a ReadOnlyAccess
// lives, the calling thread gives up that right (and takes it back at the end), so the
// modes hold for what the thread opens.

#include <QFile>
#include <QString>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

class ReadOnlyAccess
{
public:
    ReadOnlyAccess()
    {
#ifdef __linux__
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct less[2] = {m_saved[0], m_saved[1]};
        less[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_dropped = syscall(SYS_capset, &m_header, less) == 0;
#endif
    }
    ~ReadOnlyAccess()
    {
#ifdef __linux__
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
#endif
    }
    ReadOnlyAccess(const ReadOnlyAccess &) = delete;
    ReadOnlyAccess &operator=(const ReadOnlyAccess &) = delete;

    // Whether a file of the mode 0444 is refused for writing on this thread now.
    static bool holdsFor(const QString &scratchFile)
    {
        {
            QFile file(scratchFile);
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
        QFile::setPermissions(scratchFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile file(scratchFile);
        const bool refused = !file.open(QIODevice::ReadWrite);
        file.close();
        QFile::setPermissions(scratchFile, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(scratchFile);
        return refused;
    }

private:
#ifdef __linux__
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
#endif
};

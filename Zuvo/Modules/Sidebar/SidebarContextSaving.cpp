/*
 * Saves a context at once or through its perform(), and treats a null or unchanged context as
 * nothing to do.
 */
#include "Modules/Sidebar/SidebarContextSaving.h"

#include "Persistence/ManagedObjectContext.h"
#include "Support/ZuvoLog.h"

#include <QPointer>

namespace SidebarContextSaving {

std::optional<ZuvoDataKitError> saveNow(ManagedObjectContext *context)
{
    if (!context || !context->hasChanges())
        return std::nullopt;
    const auto saved = context->save();
    if (saved.ok())
        return std::nullopt;
    qCWarning(zuvoLog) << "The sidebar could not save the store:" << saved.error().message;
    return ZuvoDataKitError::coreData();
}

void saveLater(ManagedObjectContext *context)
{
    if (!context)
        return;
    // The context may be destroyed before the queued call runs; saveNow() then gets null and
    // returns.
    QPointer<ManagedObjectContext> weak(context);
    context->perform([weak] { saveNow(weak.data()); });
}

} // namespace SidebarContextSaving

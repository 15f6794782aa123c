#pragma once

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Persistence/ManagedObject.h"
#include "Persistence/ManagedObjectContext.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

// The objects a request is about, found again when its answer comes: a context reset or a
// deletion meanwhile leaves them out, rather than objects that no longer exist.
struct ObjectsOfRequest
{
    QPointer<ManagedObjectContext> context;
    QList<ObjectId> ids;

    template<class T> static ObjectsOfRequest of(const QList<T *> &objects)
    {
        ObjectsOfRequest request;
        for (T *object : objects) {
            if (!object)
                continue;
            if (!request.context)
                request.context = object->managedObjectContext();
            request.ids.append(object->objectID());
        }
        return request;
    }

    template<class T> QList<T *> resolve() const
    {
        QList<T *> objects;
        if (!context)
            return objects;
        for (const ObjectId &id : ids) {
            auto *object = dynamic_cast<T *>(context->existingObject(id));
            if (object && !object->isDeleted())
                objects.append(object);
        }
        return objects;
    }

    template<class T> T *first() const
    {
        const QList<T *> objects = resolve<T>();
        return objects.isEmpty() ? nullptr : objects.first();
    }
};

// The rule of answers to action requests: the client's error as it came, the empty error
// for an answer without a body, success otherwise (the body is not read).
inline std::optional<ZuvoDataKitError> actionAnswerError(
    const std::optional<QByteArray> &data, const std::optional<ZuvoDataKitError> &error)
{
    if (error)
        return error;
    if (!data)
        return ZuvoDataKitError::empty();
    return std::nullopt;
}

// The completion of one action request: by that rule, its success or its failure goes to
// the receiver (an interactor), while it is there.
template<class Receiver>
JiraAPIClientProtocol::Completion actionAnswer(const std::weak_ptr<Receiver> &receiver,
    std::function<void(Receiver &)> success, std::function<void(Receiver &, const ZuvoDataKitError &)> failure)
{
    return [receiver, success, failure](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
               const std::optional<ZuvoDataKitError> &error) {
        const auto handler = receiver.lock();
        if (!handler)
            return;
        if (const auto failed = actionAnswerError(data, error))
            failure(*handler, *failed);
        else
            success(*handler);
    };
}

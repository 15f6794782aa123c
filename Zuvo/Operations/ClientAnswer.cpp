/*
 * Packs what the REST client calls back with into one value and judges from it whether a write
 * failed. block() fills the value and passes it straight to the handler, on the thread the client
 * calls back on. The two checks share one order: the client's own error wins over anything in the
 * body.
 */
#include "Operations/ClientAnswer.h"

#include "Operations/JsonReading.h"
#include "Operations/OperationErrors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

JiraAPIClientProtocol::Completion ClientAnswer::block(std::function<void(ClientAnswer)> handler)
{
    return [handler = std::move(handler)](const std::optional<QByteArray> &data,
               const std::optional<URLResponse> &response, const std::optional<ZuvoDataKitError> &error) {
        ClientAnswer answer;
        answer.data = data;
        // Without an HTTP response the status stays 0, which isSuccessStatus() takes as success;
        // only the error can then tell of a failure.
        if (response && response->isHTTP)
            answer.statusCode = response->statusCode;
        answer.error = error;
        handler(std::move(answer));
    };
}

std::optional<ZuvoDataKitError> ClientAnswer::bodilessWriteFailure() const
{
    if (error)
        return error;
    // The client reports every status outside 2xx as an error, so a status here is a success.
    if (data || statusCode != 0)
        return std::nullopt;
    return ZuvoDataKitError::empty();
}

std::optional<ZuvoDataKitError> ClientAnswer::writeError() const
{
    if (error)
        return error;
    // A body that is no JSON object yields no messages, so the status alone decides.
    const auto json = data ? JsonReading::object(*data) : std::nullopt;
    QStringList messages;
    bool hasErrors = false;
    if (json) {
        const QJsonValue errorMessages = json->value(QStringLiteral("errorMessages"));
        if (errorMessages.isArray()) {
            // The array alone marks a failure, even an empty one, while "errors" must hold a
            // field: {"summary": "required"} gives the line "summary: required".
            hasErrors = true;
            for (const QJsonValue &message : errorMessages.toArray())
                messages.append(message.toString());
        }
        const QJsonObject errors = json->value(QStringLiteral("errors")).toObject();
        if (!errors.isEmpty()) {
            hasErrors = true;
            for (auto field = errors.constBegin(); field != errors.constEnd(); ++field)
                messages.append(field.key() + QStringLiteral(": ") + field.value().toString());
        }
    }
    if (hasErrors)
        return OperationErrors::server(messages.join(QLatin1Char('\n')));
    if (!isSuccessStatus())
        return OperationErrors::server(
            QStringLiteral("The server answered with status %1").arg(statusCode));
    return std::nullopt;
}

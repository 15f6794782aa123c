#include "Operations/ClientAnswer.h"

JiraAPIClientProtocol::Completion ClientAnswer::block(std::function<void(ClientAnswer)> handler)
{
    return [handler = std::move(handler)](const std::optional<QByteArray> &data,
               const std::optional<URLResponse> &response, const std::optional<ZuvoDataKitError> &error) {
        ClientAnswer answer;
        answer.data = data;
        if (response && response->isHTTP)
            answer.statusCode = response->statusCode;
        answer.error = error;
        handler(std::move(answer));
    };
}

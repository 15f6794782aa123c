#pragma once

#include "NetworkKit/URLSessionProtocol.h"
#include "Testing/URLSessionDataTaskMock.h"

// Records each request and keeps its completion until the test answers it.
class HeldSession final : public URLSessionProtocol
{
public:
    struct Held
    {
        URLRequest request;
        URLSessionCompletionHandler completion;
    };
    QList<Held> held;

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(const URLRequest &request,
        URLSessionCompletionHandler completionHandler) override
    {
        held.append({ request, std::move(completionHandler) });
        return std::make_shared<URLSessionDataTaskMock>();
    }
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &, const std::optional<QByteArray> &,
        URLSessionCompletionHandler) override
    {
        return std::make_shared<URLSessionDataTaskMock>();
    }

    void answer(qsizetype index, std::optional<QByteArray> data, std::optional<URLResponse> response,
        std::optional<URLError> error = std::nullopt)
    {
        held.at(index).completion(data, response, error);
    }

    // Answers the first request held for the address with a 200 and the bytes, and lets go
    // of it; false when none is held.
    bool answerOK(const QString &url, const QByteArray &bytes)
    {
        for (qsizetype i = 0; i < held.size(); ++i) {
            if (held.at(i).request.url.toString() == url) {
                const Held taken = held.takeAt(i);
                taken.completion(bytes, URLResponse(taken.request.url, 200), std::nullopt);
                return true;
            }
        }
        return false;
    }
};

/*
 * Feeds JiraAPIClient::answerFor a body, a response and a transport error, each of which may be
 * absent, and checks the error and notification flag that come back. The main test walks a table:
 * a row holds the three inputs and the expected outcome, and one loop judges them all. Texts that
 * depend on the client's wording are not spelled out: their common part is taken from a real
 * answer first, and the rows are built on it. A second test looks at how status errors name the
 * code and the address, and at a response that is not HTTP.
 */
#include "NetworkKit/JiraAPIClient.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/network/") + QString::fromUtf8(name));
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing fixture is
    // reported here and the caller goes on with an empty body. The row using it may then fail as
    // well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

const QUrl site(QStringLiteral("https://jira.example.com/rest/api/2/issue/1"));

std::optional<URLResponse> status(int code)
{
    // The response carries the shared site address, which is why expected messages can end in that
    // address.
    return URLResponse(site, code);
}

struct Row
{
    const char *name;
    std::optional<QByteArray> data;
    std::optional<URLResponse> response;
    std::optional<URLError> transportError;
    // expectations
    bool hasError;
    // This and the fields below have defaults, so a row for a successful answer can stop after
    // hasError.
    QString title{};       // checked when hasError
    // QString() and {} differ here: QString() demands an empty message, while {} leaves the
    // optional unset and demands some text.
    std::optional<QString> message{}; // none: only checked to be non-empty
    // An unset dictionary and an empty one compare as different. The rows expect an empty
    // FieldErrors where the refused body was a JSON object without usable field errors, and none
    // where it was no object at all.
    std::optional<ZuvoDataKitError::FieldErrors> dictionary{};
    // Compared for successful rows too, and against both the answer's flag and the error's
    // isRefusedSession().
    bool postsUnauthorised = false;
};

QString defaultTitle()
{
    return ZuvoDataKitError::defaultTitle();
}

TEST(AnswerTableTest, rowsInOrder)
{
    const QString siteText = site.toString();
    // Dereferences the error unchecked, so it may be called only with a status that gives one for
    // an empty body.
    const auto noContentMessage = [](int code) {
        return JiraAPIClient::answerFor(QByteArray(), status(code), std::nullopt).error->message();
    };
    // The next line cuts four characters blindly, the length of " 500". Stopping here if the text
    // ends otherwise keeps a wrong prefix out of the rows, which append " 302" or " 401" to it.
    ASSERT_TRUE(noContentMessage(500).endsWith(QStringLiteral(" 500")));
    const QString noContentPrefix = noContentMessage(500).chopped(4);

    // The rows pin down precedence. A transport error wins even over status 200, and an error
    // object under status 200 is still a success. For 401 the body decides: plain text or a JSON
    // list posts the notification, whereas an empty body or a JSON object does not. Field errors
    // are all or nothing: {"a":"text","b":3} gives an empty dictionary and an empty title, not
    // just the entry for "a".
    const Row rows[] = {
        {"transportErrorWithoutResponse", std::nullopt, std::nullopt,
         URLError(URLError::Code::CannotConnectToHost, QStringLiteral("Connection refused")), true, defaultTitle(),
         QStringLiteral("Connection refused\n\n"), std::nullopt},
        {"transportErrorBeatsAnOkStatus", QByteArrayLiteral("{}"), status(200),
         URLError(URLError::Code::TimedOut, QStringLiteral("Timed out")), true, defaultTitle(),
         QStringLiteral("Timed out\n\n") + siteText, std::nullopt},
        {"noAnswerAtAllIsAnError", std::nullopt, std::nullopt, std::nullopt, true, defaultTitle(), {}, std::nullopt},
        {"aBodyWithoutResponseIsTakenAsItIs", QByteArrayLiteral("{}"), std::nullopt, std::nullopt, false},
        {"okWithAnErrorObjectIsStillOk", fixture("error_messages.json"), status(200), std::nullopt, false},
        {"okWithoutBody", std::nullopt, status(204), std::nullopt, false},
        {"emptyBody500", QByteArray(), status(500), std::nullopt, true, defaultTitle(), noContentPrefix + u" 500"_qs,
         std::nullopt},
        {"absentBody302CountsAsNotOk", std::nullopt, status(302), std::nullopt, true, defaultTitle(),
         noContentPrefix + u" 302"_qs, std::nullopt},
        {"emptyBody401GivesNoNotification", QByteArray(), status(401), std::nullopt, true, defaultTitle(),
         noContentPrefix + u" 401"_qs, std::nullopt, false},
        {"errorMessagesOnTheirOwnLines", QByteArrayLiteral(R"({"errorMessages":["First","Second"],"errors":{}})"),
         status(400), std::nullopt, true, QStringLiteral("First\nSecond"), QString(), ZuvoDataKitError::FieldErrors{}},
        {"recordedErrorMessages", fixture("error_messages.json"), status(400), std::nullopt, true,
         QStringLiteral("Unrecognized field \"invalid\" (Class com.atlassian.jira.rest.v2.issue.component.ComponentBean), "
                        "not marked as ignorable\n at [Source: org.apache.catalina.connector.CoyoteInputStream@70faf7c7; "
                        "line: 1, column: 2]"),
         QString(), ZuvoDataKitError::FieldErrors{}},
        {"recordedFieldErrorsWithEmptyMessages", fixture("error_field_errors.json"), status(400), std::nullopt, true,
         QStringLiteral("invalid : Field 'invalid' is not valid for this operation."), QString(),
         ZuvoDataKitError::FieldErrors{{QStringLiteral("invalid"),
                                        QStringLiteral("Field 'invalid' is not valid for this operation.")}}},
        {"emptyObject", QByteArrayLiteral("{}"), status(400), std::nullopt, true, QString(), QString(),
         ZuvoDataKitError::FieldErrors{}},
        {"errorsWithANumberValue", QByteArrayLiteral(R"({"errors":{"a":"text","b":3}})"), status(400), std::nullopt,
         true, QString(), QString(), ZuvoDataKitError::FieldErrors{}},
        {"jsonObject401IsTheServersError", QByteArrayLiteral(R"({"errorMessages":["Login required"]})"), status(401),
         std::nullopt, true, QStringLiteral("Login required"), QString(), ZuvoDataKitError::FieldErrors{}, false},
        {"plainText401Notifies", QByteArrayLiteral("Unauthorized"), status(401), std::nullopt, true, defaultTitle(), {},
         std::nullopt, true},
        {"jsonList401Notifies", QByteArrayLiteral(R"(["no"])"), status(401), std::nullopt, true, defaultTitle(), {},
         std::nullopt, true},
        {"html404IsAnErrorWithItsStatus", QByteArrayLiteral("<html><body>Not here</body></html>"), status(404),
         std::nullopt, true, defaultTitle(), {}, std::nullopt, false},
        {"html500IsAnErrorWithItsStatus", QByteArrayLiteral("<html>oops</html>"), status(500), std::nullopt, true,
         defaultTitle(), {}, std::nullopt, false},
    };
    for (const Row &row : rows) {
        // Adds the row's name to any failure in this pass, as the checks below don't mention it.
        SCOPED_TRACE(row.name);
        const JiraAPIClient::Answer answer = JiraAPIClient::answerFor(row.data, row.response, row.transportError);
        EXPECT_EQ(answer.postsUnauthorised, row.postsUnauthorised);
        // Runs before the presence of an error is asserted, so the left operand guards the
        // dereference; no error counts as no refused session.
        EXPECT_EQ(answer.error && answer.error->isRefusedSession(), row.postsUnauthorised);
        // Fatal because the lines below dereference the error. A mismatch ends the whole test,
        // leaving later rows unchecked.
        ASSERT_EQ(answer.error.has_value(), row.hasError);
        if (!row.hasError)
            continue;
        EXPECT_TRUE(answer.error->isCustom());
        EXPECT_EQ(answer.error->title(), row.title);
        EXPECT_EQ(answer.error->dictionary(), row.dictionary);
        if (row.message)
            EXPECT_EQ(answer.error->message(), *row.message);
        else
            EXPECT_FALSE(answer.error->message().isEmpty());
    }
}

TEST(AnswerTableTest, statusErrorsNameTheStatusAndTheAddress)
{
    const auto notFound = JiraAPIClient::answerFor(QByteArrayLiteral("<html/>"), status(404), std::nullopt);
    ASSERT_TRUE(notFound.error);
    // Together with the next check this fixes the layout: the code closes its paragraph, then
    // comes a blank line, then the address at the very end.
    EXPECT_TRUE(notFound.error->message().contains(QStringLiteral(" 404\n\n")));
    EXPECT_TRUE(notFound.error->message().endsWith(site.toString()));

    const auto unauthorised = JiraAPIClient::answerFor(QByteArrayLiteral("nope"), status(401), std::nullopt);
    ASSERT_TRUE(unauthorised.error);
    EXPECT_TRUE(unauthorised.error->message().endsWith(u"\n\n"_qs + site.toString()));
    EXPECT_FALSE(unauthorised.error->message().startsWith(QStringLiteral("ZuvoError_")));

    // An answer of another protocol (a local file) is taken as it is.
    URLResponse file(QUrl::fromLocalFile(QStringLiteral("/tmp/x")), 0);
    // Set after construction, since the constructor is given just an address and a code. With the
    // flag off, status 0 does not make an error.
    file.isHTTP = false;
    EXPECT_FALSE(JiraAPIClient::answerFor(QByteArrayLiteral("x"), file, std::nullopt).error);
}

} // namespace

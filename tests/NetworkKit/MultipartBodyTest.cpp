/*
 * Compares multipart/form-data bodies byte by byte, including the CRLF line ends, and checks MIME
 * type lookup and the form of generated boundaries. Tests that build a body pass a fixed boundary
 * to MultipartBody::build, so the outcome can be set against a literal. The uploaded files come
 * from the fixtures directory compiled in through ZUVO_FIXTURES_DIR, or from a temporary directory
 * when the file name itself is under test. Failures are seen through ok() and error() of the
 * returned result.
 */
#include "NetworkKit/MultipartBody.h"
#include "NetworkKit/URLSessionProtocol.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// ZUVO_FIXTURES_DIR has to be a string literal, because it is joined to "/network/" at compile
// time.
QUrl fixtureURL(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(ZUVO_FIXTURES_DIR "/network/") + QString::fromUtf8(name));
}

TEST(MultipartBodyTest, oneFileByteForByte)
{
    const auto body = MultipartBody::build(std::nullopt, QStringLiteral("file"), QList<QUrl>{fixtureURL("notes.txt")},
                                           QStringLiteral("Boundary-X"));
    ASSERT_TRUE(body.ok());
    // The fixture must hold exactly the three bytes abc with no newline at its end. The CRLF after
    // them belongs to the delimiter that follows, not to the file.
    EXPECT_EQ(body.value(), QByteArrayLiteral("--Boundary-X\r\n"
                                              "Content-Disposition: form-data; name=\"file\"; filename=\"notes.txt\"\r\n"
                                              "Content-Type: text/plain\r\n"
                                              "\r\n"
                                              "abc\r\n"
                                              "--Boundary-X--\r\n"));
}

TEST(MultipartBodyTest, parametersFilesAndTheClosingLine)
{
    // An empty file list and an absent one give the same body, which is just the closing line.
    EXPECT_EQ(MultipartBody::build(std::nullopt, QStringLiteral("file"), QList<QUrl>{}, QStringLiteral("B")).value(),
              QByteArrayLiteral("--B--\r\n"));
    EXPECT_EQ(MultipartBody::build(std::nullopt, QStringLiteral("file"), std::nullopt, QStringLiteral("B")).value(),
              QByteArrayLiteral("--B--\r\n"));

    // QVariantMap iterates in key order, so "comment" comes before "n" in the body whatever the
    // order here. The number 3 is sent as the text "3".
    const QVariantMap parameters{{QStringLiteral("comment"), QStringLiteral("hi")}, {QStringLiteral("n"), 3}};
    const auto body = MultipartBody::build(parameters, QStringLiteral("file"),
                                           QList<QUrl>{fixtureURL("notes.txt"), fixtureURL("report.pdf")},
                                           QStringLiteral("B"));
    ASSERT_TRUE(body.ok());
    // The expected PDF bytes are read from the same fixture, so replacing that file does not break
    // the comparison.
    QFile pdf(fixtureURL("report.pdf").toLocalFile());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(body.value(), QByteArrayLiteral("--B\r\nContent-Disposition: form-data; name=\"comment\"\r\n\r\nhi\r\n"
                                              "--B\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\n3\r\n"
                                              "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"notes.txt\"\r\n"
                                              "Content-Type: text/plain\r\n\r\nabc\r\n"
                                              "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"report.pdf\"\r\n"
                                              "Content-Type: application/pdf\r\n\r\n")
                                + pdf.readAll() + QByteArrayLiteral("\r\n--B--\r\n"));
}

TEST(MultipartBodyTest, namesCannotBreakOutOfTheirHeader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The quote would end the quoted filename and the CRLF would start a new header line if they
    // were copied as they are. The file system must accept such a name, otherwise the open below
    // fails.
    const QString name = QStringLiteral("a\"b\r\nX-Evil: 1 Übersicht.txt");
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("z");
    // Closing flushes the buffered byte to disk before build reads the file.
    file.close();

    const auto body = MultipartBody::build(std::nullopt, QStringLiteral("fi\"le"), QList<QUrl>{QUrl::fromLocalFile(file.fileName())},
                                           QStringLiteral("B"));
    ASSERT_TRUE(body.ok());
    // The quote becomes %22, CR %0D and LF %0A, in the field name as well as in the filename.
    // Blanks, the colon and the UTF-8 bytes of the umlaut stay unchanged.
    EXPECT_EQ(body.value(),
              QByteArrayLiteral("--B\r\nContent-Disposition: form-data; name=\"fi%22le\"; filename=\"a%22b%0D%0AX-Evil: 1 ")
                  + QStringLiteral("Übersicht.txt").toUtf8()
                  + QByteArrayLiteral("\"\r\nContent-Type: text/plain\r\n\r\nz\r\n--B--\r\n"));
}

TEST(MultipartBodyTest, aFileThatCannotBeReadFailsTheBody)
{
    // One readable file does not rescue the body: a single missing file fails the whole build, and
    // the error names it.
    const auto body = MultipartBody::build(std::nullopt, QStringLiteral("file"),
                                           QList<QUrl>{fixtureURL("notes.txt"), fixtureURL("missing.txt")},
                                           QStringLiteral("B"));
    ASSERT_FALSE(body.ok());
    EXPECT_TRUE(body.error().description().contains(QStringLiteral("missing.txt")));
    // A URL that is not a local file also fails the build.
    EXPECT_FALSE(MultipartBody::build(std::nullopt, QStringLiteral("file"),
                                      QList<QUrl>{QUrl(QStringLiteral("https://example.com/a.txt"))}, QStringLiteral("B"))
                     .ok());
}

TEST(MultipartBodyTest, mimeTypeFromTheExtensionAlone)
{
    // The rows expect case to be ignored, the last suffix of archive.tar.gz to decide, and
    // application/octet-stream for an unknown, missing or empty extension.
    const std::pair<const char *, const char *> rows[] = {
        {"/tmp/report.pdf", "application/pdf"},
        {"/tmp/notes.txt", "text/plain"},
        {"/tmp/Photo.PNG", "image/png"},
        {"/tmp/archive.tar.gz", "application/gzip"},
        {"/tmp/data.zzq", "application/octet-stream"},
        {"/tmp/README", "application/octet-stream"},
        {"/tmp/trailingdot.", "application/octet-stream"},
    };
    for (const auto &[path, type] : rows)
        EXPECT_EQ(MultipartBody::mimeType(QString::fromUtf8(path)), QString::fromUtf8(type)) << path;
}

TEST(MultipartBodyTest, boundaryForm)
{
    const QString boundary = URLSessionProtocol::generateBoundaryString();
    // "Boundary-" has 9 characters and the UUID form 36 (32 hex digits and 4 hyphens), which makes
    // 45.
    EXPECT_EQ(boundary.size(), 45);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(boundary)
                    .hasMatch())
        << boundary.toStdString();
    EXPECT_NE(boundary, URLSessionProtocol::generateBoundaryString());
}

} // namespace

/*
 * Checks which log lines the program's categories let through by default and which once they are
 * asked for. One test reads the switches of the category objects, the other has speak() write real
 * lines and catches them in a message handler. Filter rules and the message handler belong to the
 * whole process, so a test must put back what it sets.
 */
#include "Conversion/ConversionLog.h"
#include "LogLines.h"
#include "Operations/OperationsLog.h"
#include "Services/LogAnalyticsClient.h"
#include "Services/LogCategories.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

// Kept outside the tests because a Qt message handler is a plain function and cannot capture a
// local variable.
int s_unasked = 0;

void countProgramLines(QtMsgType, const QMessageLogContext &context, const QString &)
{
    // The category may be null, and lines from Qt itself must not count.
    if (context.category && QLatin1String(context.category).startsWith(QLatin1String("com.kestrelvale.Zuvo")))
        ++s_unasked;
}

// What a program left open writes all the time: a screen object let go, an analytics event.
void speak()
{
    // A debug line first and an info line second; the last test reads them by position.
    traceDeinit("ListView");
    LogAnalyticsClient(QStringLiteral("token")).track(QStringLiteral("Select board"));
}

} // namespace

// Every area's category writes its warnings and errors, and its debug and info lines only
// once a rule turns them on.
TEST(LogCategories, EachAreaSpeaksOnlyOfWarningsAndErrorsUnlessAsked)
{
    // The list is kept by hand: a new category is checked once it is added here.
    const QLoggingCategory *categories[] = { &lcSupport(), &lcStore(), &lcImport(), &lcAccounts(), &lcNetwork(),
        &lcSite(), &lcConversion(), &lcOperations(), &lcApp(), &lcAnalytics(), &lcReporting(), &lcSignIn(),
        &lcScreens(), &lcUi(), &lcLifetime() };
    QStringList names;
    for (const QLoggingCategory *category : categories) {
        const QString name = QString::fromLatin1(category->categoryName());
        EXPECT_TRUE(name.startsWith(QLatin1String("com.kestrelvale.Zuvo."))) << qPrintable(name);
        // Each name is compared with those before it, so a name used twice fails at its second
        // place.
        EXPECT_FALSE(names.contains(name)) << qPrintable(name) << ": one category per area";
        names.append(name);
        EXPECT_FALSE(category->isDebugEnabled()) << qPrintable(name);
        EXPECT_FALSE(category->isInfoEnabled()) << qPrintable(name);
        EXPECT_TRUE(category->isWarningEnabled()) << qPrintable(name);
        EXPECT_TRUE(category->isCriticalEnabled()) << qPrintable(name);
    }

    // The rule names one category and one level, so the same category's info lines stay off too.
    QLoggingCategory::setFilterRules(QStringLiteral("com.kestrelvale.Zuvo.lifetime.debug=true"));
    EXPECT_TRUE(lcLifetime().isDebugEnabled());
    EXPECT_FALSE(lcLifetime().isInfoEnabled());
    EXPECT_FALSE(lcAnalytics().isInfoEnabled()) << "a rule turns on only what it names";
    // Replaces the rule above, so later tests start from the defaults again.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(lcLifetime().isDebugEnabled());
}

TEST(LogCategories, ObjectsLetGoAndAnalyticsEventsAreToldOnlyWhenAsked)
{
    s_unasked = 0;
    // A count of 0 means the category stopped the line before it reached any handler.
    const QtMessageHandler previous = qInstallMessageHandler(countProgramLines);
    speak();
    qInstallMessageHandler(previous);
    EXPECT_EQ(s_unasked, 0);

    // While this object lives, the same two calls do come through.
    LogLines log;
    speak();
    const QList<LogLines::Line> lines = log.lines();
    // Stops the test before the lines are read by index.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].type, QtDebugMsg);
    EXPECT_EQ(lines[0].category, QStringLiteral("com.kestrelvale.Zuvo.lifetime"));
    EXPECT_EQ(lines[0].text, QStringLiteral("Deinit ListView"));
    EXPECT_EQ(lines[1].type, QtInfoMsg);
    EXPECT_EQ(lines[1].category, QStringLiteral("com.kestrelvale.Zuvo.analytics"));
    EXPECT_EQ(lines[1].text, QStringLiteral("event Select board"));
}

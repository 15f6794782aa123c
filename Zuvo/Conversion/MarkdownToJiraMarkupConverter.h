#pragma once

#include "Conversion/RegexReplacement.h"
#include "Support/Result.h"

#include <QString>
#include <QStringList>

// The rule whose pattern did not compile, by its label.
struct MarkdownToJiraMarkupConverterError
{
    enum class Kind { invalidRegularExpression };
    Kind kind = Kind::invalidRegularExpression;
    QString label;
};

// One step of a conversion: a regular expression with its rewrite, or a plain replacement.
struct MarkupRule
{
    enum class Kind { everyOccurrence, inPlace, numberedList, jiraLink, jiraImage, markdownLink,
                      markdownImage, markdownNumberedList, plain };
    Kind kind;
    QString pattern;                  // for plain: the text replaced
    RegexReplacement::Pairs pairs;    // for plain: one pair
    QList<int> groups;                // groups the pairs change; empty: the whole match
    QString label;
    QStringList protectedDelimiters;  // code delimiters whose content the step leaves alone
};

// Converts descriptions and comments between Jira wiki markup and Markdown, by ordered
// lists of rules. Text inside code blocks is left as it is.
class MarkdownToJiraMarkupConverter
{
public:
    using ConversionResult = Result<QString, MarkdownToJiraMarkupConverterError>;

    ConversionResult jiraToMarkdown(const QString &text) const;
    ConversionResult markdownToJira(const QString &text) const;

    static const QList<MarkupRule> &jiraToMarkdownRules();
    static const QList<MarkupRule> &markdownToJiraRules();

    // Applies the rules in order; stops at the first pattern that does not compile.
    static ConversionResult apply(const QList<MarkupRule> &rules, const QString &text);

    // The parts of the text between pairs of the given delimiters, delimiters included.
    static QList<RegexReplacement::Range> codeRanges(const QString &text, const QStringList &delimiters);
};

#include "Conversion/MarkdownToJiraMarkupConverter.h"

using namespace Qt::StringLiterals;
using Kind = MarkupRule::Kind;
using RegexReplacement::Range;

namespace {

// Jira's code blocks before and after "{code}" becomes a fence.
const QStringList jiraCode = {u"{code}"_s, u"{noformat}"_s};
const QStringList jiraCodeAsFences = {u"```"_s, u"{noformat}"_s};
// Markdown's fenced blocks and inline spans; then, once fences became "{code}", the blocks.
const QStringList markdownCode = {u"```"_s, u"`"_s};
const QStringList markdownCodeAsJira = {u"{code}"_s};

// Lines ending in LF, CRLF or CR all count as lines; "." never eats a CR.
const QString lineMode = u"(*ANYCRLF)"_s;

MarkupRule heading(int level, bool toMarkdown)
{
    const QString hashes(level, u'#');
    const QString h = u"h"_s + QString::number(level) + u"."_s;
    if (toMarkdown)
        return {Kind::inPlace, u"(^)(h"_s + QString::number(level) + u"\\.{1})(.*)"_s, {{h, hashes}}, {2},
                u"title "_s + h + u" to "_s + hashes, jiraCode};
    return {Kind::inPlace, u"(^)(#{"_s + QString::number(level) + u"}[^#\\r\\n])(.*)"_s, {{hashes, h}}, {2},
            u"title "_s + hashes + u" to "_s + h, markdownCode};
}

// A run of Jira numbered list lines becomes "1. ", "2. ", ... lines. Each line keeps its
// indent, the blank after its "#" and its own line end, so that the Markdown lines go back
// to the Jira lines they came from.
QString numberedList(const QRegularExpressionMatch &match)
{
    static const QRegularExpression line(u"(*ANYCRLF)^([ \\t]?)#([ \\t]?)(.*)(\\r\\n|\\r|\\n|\\z)"_s,
                                         QRegularExpression::MultilineOption
                                             | QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    int number = 0;
    QRegularExpressionMatchIterator it = line.globalMatch(match.captured());
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength() == 0)
            break;
        const QString blank = m.captured(2).isEmpty() ? u" "_s : m.captured(2);
        out += m.captured(1) + QString::number(++number) + u"."_s + blank + m.captured(3) + m.captured(4);
    }
    return out;
}

// A Markdown numbered list line "12. item" becomes the Jira list line "# item".
QString markdownNumberedItem(const QRegularExpressionMatch &match)
{
    return match.captured(1) + u"#"_s + match.captured(2);
}

QString jiraLink(const QRegularExpressionMatch &match)
{
    QString inner = match.captured();
    inner.remove(u'[').remove(u']');
    const QStringList pieces = inner.split(u'|');
    return u"["_s + pieces.first() + u"]("_s + pieces.last() + u")"_s;
}

QString jiraImage(const QRegularExpressionMatch &match)
{
    return u"![Image]("_s + match.captured(1) + u")"_s;
}

QString markdownLink(const QRegularExpressionMatch &match)
{
    return u"["_s + match.captured(1) + u"|"_s + match.captured(2) + u"]"_s;
}

QString markdownImage(const QRegularExpressionMatch &match)
{
    return u"!"_s + match.captured(2) + u"!"_s;
}

} // namespace

const QList<MarkupRule> &MarkdownToJiraMarkupConverter::jiraToMarkdownRules()
{
    static const QList<MarkupRule> rules = {
        // The text between the markers holds no marker of its own, here and in the Markdown
        // rules, so that what one direction took for one span the other takes for the same
        // span: "*some**text*" is left as it is both ways.
        {Kind::everyOccurrence, u"(\\s+|^)(\\*{1}(?!\\s))([^*\\r\\n]+?[^*\\s])(\\2)(?!\\*)"_s, {{u"*"_s, u"**"_s}},
         {2, 4}, u"italic * to **"_s, jiraCode},
        // Text that merely looks like a numbered line stays text: "1\. " in Markdown.
        {Kind::inPlace, u"^([ \\t]?\\d{1,9})(\\.)[ \\t]"_s, {{u"."_s, u"\\."_s}}, {2}, u"text 1. to 1\\."_s, jiraCode},
        {Kind::numberedList, u"(?:^#[^#\\r\\n].*(?:\\r\\n|\\r|\\n|\\z))+"_s, {}, {},
         u"List # to 1."_s, jiraCode},
        {Kind::numberedList, u"(?:^[ \\t]#[^#\\r\\n].*(?:\\r\\n|\\r|\\n|\\z))+"_s, {}, {},
         u"List  # (indented) to 1."_s, jiraCode},
        heading(1, true), heading(2, true), heading(3, true), heading(4, true), heading(5, true),
        heading(6, true),
        // Jira reads a quote marker after leading blanks too; the blanks stay.
        {Kind::inPlace, u"^([ \\t]*)(bq\\.)"_s, {{u"bq."_s, u">"_s}}, {2}, u"quote bq. to >"_s, jiraCode},
        {Kind::plain, u"{code}"_s, {{u"{code}"_s, u"```"_s}}, {}, u"code {code} to ```"_s, {}},
        {Kind::jiraLink, u"(\\[([^\\[\\]|\\r\\n]*)\\|([^\\s\\[\\]]*)\\])"_s, {}, {},
         u"Link [Link](url) to [Atlassian|http://]"_s, jiraCodeAsFences},
        {Kind::jiraImage, u"!([^\\s!]+)!"_s, {}, {}, u"Image ![Image](url) to !attached-image.gif!"_s,
         jiraCodeAsFences},
    };
    return rules;
}

const QList<MarkupRule> &MarkdownToJiraMarkupConverter::markdownToJiraRules()
{
    static const QList<MarkupRule> rules = {
        // As in the Jira rules, a marker followed by a blank opens nothing: "a * b*" is text.
        {Kind::everyOccurrence, u"(\\s+|^)(\\*{1}(?!\\s))([^*\\r\\n]+?[^*\\s])(\\2)(?!\\*)"_s, {{u"*"_s, u"_"_s}},
         {2, 4}, u"italic * to _"_s, markdownCode},
        {Kind::everyOccurrence, u"(\\s+|^)(\\*{2}(?!\\s))([^*\\r\\n]+?[^*\\s])(\\2)(?!\\*)"_s, {{u"**"_s, u"*"_s}},
         {2, 4}, u"bold ** to *"_s, markdownCode},
        {Kind::everyOccurrence, u"(\\s+|^)(\\_{2}(?!\\s))(.+?[^*\\s])(\\2)(?!\\*)"_s, {{u"__"_s, u"*"_s}}, {2, 4},
         u"bold __ to *"_s, markdownCode},
        heading(1, false), heading(2, false), heading(3, false), heading(4, false), heading(5, false),
        heading(6, false),
        // After the headings, which would read the "#" of a list line as a title.
        {Kind::markdownNumberedList, u"^([ \\t]?)\\d{1,9}\\.([ \\t])"_s, {}, {}, u"List 1. to #"_s, markdownCode},
        {Kind::inPlace, u"^([ \\t]?\\d{1,9})(\\\\\\.)[ \\t]"_s, {{u"\\."_s, u"."_s}}, {2}, u"text 1\\. to 1."_s,
         markdownCode},
        {Kind::inPlace, u"^[ \\t]*(\\>{1})\\s*?(.+)?$"_s, {{u">"_s, u"bq."_s}}, {1}, u"quote > to bq."_s,
         markdownCode},
        {Kind::everyOccurrence, u"(^)(-)(.*)"_s, {{u"-"_s, u"*"_s}}, {2}, u"List - to *"_s, markdownCode},
        {Kind::everyOccurrence, u"(^)(\\+)(.*)"_s, {{u"+"_s, u"*"_s}}, {2}, u"List + to *"_s, markdownCode},
        {Kind::plain, u"```"_s, {{u"```"_s, u"{code}"_s}}, {}, u"code ``` to {code}"_s, {}},
        {Kind::plain, u"`"_s, {{u"`"_s, u"{code}"_s}}, {}, u"code ` to {code}"_s, markdownCodeAsJira},
        // Images first, so that a linked image "[![alt](img)](link)" becomes a link around "!img!".
        {Kind::markdownImage, u"!\\[([^\\[\\]]*?)\\]\\(([^\\)]*)\\)"_s, {}, {},
         u"Image ![Image](url) to !attached-image.gif!"_s, markdownCodeAsJira},
        {Kind::markdownLink, u"(?<!!)\\[([^\\[\\]]*?)\\]\\(([^\\)]*)\\)"_s, {}, {},
         u"Link [Link](url) to [Atlassian|http://]"_s, markdownCodeAsJira},
    };
    return rules;
}

QList<Range> MarkdownToJiraMarkupConverter::codeRanges(const QString &text, const QStringList &delimiters)
{
    // Longer delimiters first, so that a fence is not read as three inline marks.
    QStringList ordered = delimiters;
    std::sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QList<Range> ranges;
    qsizetype i = 0;
    while (i < text.size()) {
        bool advanced = false;
        for (const QString &d : ordered) {
            if (!QStringView(text).sliced(i).startsWith(d))
                continue;
            const qsizetype close = text.indexOf(d, i + d.size());
            if (close < 0)
                break; // an unclosed delimiter is plain text
            ranges.append({i, close + d.size() - i});
            i = close + d.size();
            advanced = true;
            break;
        }
        if (!advanced)
            ++i;
    }
    return ranges;
}

MarkdownToJiraMarkupConverter::ConversionResult MarkdownToJiraMarkupConverter::apply(const QList<MarkupRule> &rules,
                                                                                   const QString &text)
{
    QString out = text;
    for (const MarkupRule &rule : rules) {
        RegexReplacement::Protector protector;
        if (!rule.protectedDelimiters.isEmpty()) {
            const QStringList delimiters = rule.protectedDelimiters;
            protector = [delimiters](const QString &t) { return codeRanges(t, delimiters); };
        }
        if (rule.kind == Kind::plain) {
            for (const auto &[from, to] : rule.pairs)
                out = RegexReplacement::replaceOutside(out, from, to, protector);
            continue;
        }
        const QRegularExpression regex(lineMode + rule.pattern, QRegularExpression::MultilineOption
                                                                    | QRegularExpression::UseUnicodePropertiesOption);
        if (!regex.isValid())
            return MarkdownToJiraMarkupConverterError{MarkdownToJiraMarkupConverterError::Kind::invalidRegularExpression,
                                                      rule.label};
        switch (rule.kind) {
        case Kind::everyOccurrence:
            out = RegexReplacement::replaceOccurrencesOfMatches(regex, out, rule.pairs, {}, rule.groups, protector);
            break;
        case Kind::inPlace:
            out = RegexReplacement::replaceMatchRanges(regex, out, rule.pairs, {}, rule.groups, protector);
            break;
        case Kind::numberedList:
            out = RegexReplacement::replaceMatches(regex, out, numberedList, protector);
            break;
        case Kind::jiraLink:
            out = RegexReplacement::replaceMatches(regex, out, jiraLink, protector);
            break;
        case Kind::jiraImage:
            out = RegexReplacement::replaceMatches(regex, out, jiraImage, protector);
            break;
        case Kind::markdownLink:
            out = RegexReplacement::replaceMatches(regex, out, markdownLink, protector);
            break;
        case Kind::markdownImage:
            out = RegexReplacement::replaceMatches(regex, out, markdownImage, protector);
            break;
        case Kind::markdownNumberedList:
            out = RegexReplacement::replaceMatches(regex, out, markdownNumberedItem, protector);
            break;
        case Kind::plain:
            break;
        }
    }
    return out;
}

MarkdownToJiraMarkupConverter::ConversionResult MarkdownToJiraMarkupConverter::jiraToMarkdown(const QString &text) const
{
    return apply(jiraToMarkdownRules(), text);
}

MarkdownToJiraMarkupConverter::ConversionResult MarkdownToJiraMarkupConverter::markdownToJira(const QString &text) const
{
    return apply(markdownToJiraRules(), text);
}

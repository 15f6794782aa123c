/*
 * Draws the sidebar's rows and places the editor for renaming them. The kind of a row comes from
 * the presenter and its content from the node, and paint needs both. The text offset from textLeft
 * is shared by painting and editing, so that the editor opens over the painted name. Icons are
 * drawn as shapes by SidebarIcons and coloured here. Row heights are the exception: they come from
 * the node alone and don't need the presenter.
 */
#include "Modules/Sidebar/Views/SidebarCellDelegate.h"

#include "Model/Board.h"
#include "Model/ColorTag.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/IssueListDefault.h"
#include "Modules/Sidebar/SidebarProtocols.h"
#include "Modules/Sidebar/SidebarTreeModel.h"
#include "Modules/Sidebar/Views/SidebarIcons.h"
#include "UI/Appearance.h"
#include "UI/TextFieldColoredEditing.h"

#include <QApplication>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Horizontal layout of a row, from its left edge. A child's name starts at 5 + 16 + 8 = 29, a
// folder's at 5 + 17 + 8 = 30.
constexpr int iconLeft = 5;
constexpr int childIconSize = 16;
constexpr int folderIconSize = 17;
constexpr int iconToText = 8;

QFont nameFont()
{
    return Appearance::font(Appearance::FontFace::regular, 13);
}

QFont titleFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor tagColor(qint32 rawValue)
{
    // A colour outside the seven tags shows as grey.
    const ColorTag tag = ColorTags::fromRawValue(rawValue).value_or(ColorTag::grey);
    const HexColor colour = ColorTags::color(tag);
    return QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue), float(colour.alpha));
}

} // namespace

SidebarCellDelegate::SidebarCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

// Works only for indexes that belong directly to a SidebarTreeModel. With a proxy model in between
// the cast gives null, and paint would draw nothing.
SidebarTreeNode *SidebarCellDelegate::nodeOf(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const SidebarTreeModel *>(index.model());
    return model ? model->nodeAt(index) : nullptr;
}

// The presenter is held weakly, so it may be gone while the view still paints; the kind is then
// unknown.
std::optional<SidebarNodeKind> SidebarCellDelegate::kindOf(const QModelIndex &index) const
{
    auto presenter = m_presenter.lock();
    return presenter ? presenter->kind(index) : std::nullopt;
}

// Board, project and issue list are tried in that order and the first one linked decides. A list
// without a query, like a node without any link, has no icon name.
QString SidebarCellDelegate::iconNameFor(const SidebarTreeNode *node)
{
    if (!node)
        return {};
    if (const Board *board = node->board())
        return board->hasBeenFullySyncedOnce() ? u"board-icon-synced"_s : u"board-icon"_s;
    if (const Project *project = node->project())
        return project->hasBeenFullySyncedOnce() ? u"project-icon-synced"_s : u"project-icon"_s;
    if (const IssueList *list = node->issueList()) {
        if (!list->query().isNull())
            return IssueListDefault::iconName(list->query());
    }
    return {};
}

QIcon SidebarCellDelegate::iconFor(const SidebarTreeNode *node)
{
    const QString name = iconNameFor(node);
    // This also catches a null node, whose name is empty, before the node is dereferenced below.
    if (name.isEmpty())
        return {};
    // Boards and projects in their node's colour, lists in the sidebar's icon colour of the
    // light or dark look; white on a selected row, where a colour would not read.
    const QColor colour = node->board() || node->project()
        ? tagColor(node->color())
        : Appearance::color(Appearance::Color::sidebarTintIcon, QApplication::palette());
    // Both looks go into one icon, so the caller picks the colour by the mode it paints with.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(SidebarIcons::tinted(name, colour)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(SidebarIcons::tinted(name, Qt::white)), QIcon::Selected);
    return icon;
}

int SidebarCellDelegate::textLeft(std::optional<SidebarNodeKind> kind)
{
    if (kind == SidebarNodeKind::rootGroup)
        return 0;
    return iconLeft + (kind == SidebarNodeKind::folder ? folderIconSize : childIconSize) + iconToText;
}

void SidebarCellDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto kind = kindOf(index);
    const SidebarTreeNode *node = nodeOf(index);
    if (!kind || !node)
        return;
    // The widget's palette is preferred, so that colours follow the view being painted.
    const QPalette &palette = option.widget ? option.widget->palette() : option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const QRect cell = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    // Titles have no icon and look the same whether selected or not. This branch returns early, so
    // it has to restore the painter itself.
    if (*kind == SidebarNodeKind::rootGroup) {
        painter->setFont(titleFont());
        painter->setPen(Appearance::color(Appearance::Color::textSecondary, palette));
        const QRect title = cell.adjusted(2, 0, -2, 0);
        painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(node->name(), Qt::ElideRight, title.width()));
        painter->restore();
        return;
    }

    const int size = *kind == SidebarNodeKind::folder ? folderIconSize : childIconSize;
    // QRect::center rounds down, and the + 1 makes up for it: in a row from 0 to 29 the centre is
    // 14, so a 16 high icon starts at 14 - 8 + 1 = 7 and leaves 7 free above and below.
    const QRect iconRect(cell.left() + iconLeft, cell.center().y() - size / 2 + 1, size, size);
    if (*kind == SidebarNodeKind::folder) {
        const QColor tint
            = selected ? QColor(Qt::white) : Appearance::color(Appearance::Color::sidebarTintIcon, palette);
        painter->drawImage(iconRect, SidebarIcons::tinted(u"folder-icon"_s, tint));
    } else {
        const QIcon icon = iconFor(node);
        if (!icon.isNull())
            icon.paint(painter, iconRect, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
    }

    // Names never wrap: a long one is cut at its end.
    const QRect text = cell.adjusted(textLeft(kind), 0, -4, 0);
    painter->setFont(nameFont());
    painter->setPen(
        selected ? QColor(Qt::white) : Appearance::color(Appearance::Color::textPrimary, palette));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(node->name(), Qt::ElideRight, text.width()));
    painter->restore();
}

// The root test comes first because a root that is not a leaf would otherwise get the group
// height. A row without a node gets the child height. The width of 100 is used only when the
// option carries none.
QSize SidebarCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SidebarTreeNode *node = nodeOf(index);
    int height = childCellHeight;
    if (node && node->isRoot())
        height = rootFolderCellHeight;
    else if (node && !node->isLeaf())
        height = groupCellHeight;
    return QSize(option.rect.width() > 0 ? option.rect.width() : 100, height);
}

QWidget *SidebarCellDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto kind = kindOf(index);
    // An unknown kind differs from both values, so it gets no editor either. Filling the editor
    // and writing the name back are left to QStyledItemDelegate, which uses the model's
    // Qt::EditRole.
    if (kind != SidebarNodeKind::issueList && kind != SidebarNodeKind::folder)
        return nullptr;
    auto *editor = new TextFieldColoredEditing(parent);
    editor->setObjectName(kind == SidebarNodeKind::folder ? u"SidebarGroupCellView.textField"_s
                                                          : u"SidebarChildCellView.textField"_s);
    editor->setFont(nameFont());
    // Both states get the same colour, so the name does not change its look as editing starts or
    // ends.
    editor->textColorWhileEditing = Appearance::color(Appearance::Color::textPrimary, parent->palette());
    editor->textColorWhileNotEditing = editor->textColorWhileEditing;
    editor->setTextColor(editor->textColorWhileEditing);
    return editor;
}

void SidebarCellDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    const int height = editor->sizeHint().height();
    // The editor begins 3 to the left of the painted name. For a list in a cell 200 wide at 0 it
    // starts at 29 - 3 = 26, is 200 - 29 - 2 = 169 wide and ends at 195.
    editor->setGeometry(cell.left() + textLeft(kindOf(index)) - 3, cell.center().y() - height / 2,
        cell.width() - textLeft(kindOf(index)) - 2, height);
}

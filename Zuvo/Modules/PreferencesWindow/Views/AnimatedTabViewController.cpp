/*
 * Shows one page at a time under a row of toolbar tabs and fits the window to the page. setItems
 * builds a checkable action with its button per page; installToolbar puts them into a window.
 * Clicks, toggles and keys end in select, which checks the action, lets transition size the window
 * and through it has show swap the page. An action's place in the group equals its item's place in
 * m_items, and select relies on that.
 */
#include "Modules/PreferencesWindow/Views/AnimatedTabViewController.h"

#include "UI/PageTabButton.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

AnimatedTabViewController::AnimatedTabViewController(QObject *parent) : AbstractViewController(parent)
{
    m_actions = new QActionGroup(this);
    m_actions->setExclusive(true);
}

AnimatedTabViewController::~AnimatedTabViewController() = default;

void AnimatedTabViewController::loadView()
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("AnimatedTabViewController.view"));
    m_layout = new QVBoxLayout(host);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setView(host);
}

void AnimatedTabViewController::setItems(const QList<Item> &items)
{
    m_items = items;
    // actions() returns a copy, so the loop can delete as it goes; a deleted action leaves the
    // group and the toolbar and takes its button along.
    for (QAction *action : m_actions->actions())
        delete action;
    for (int index = 0; index < m_items.size(); ++index) {
        const Item &item = m_items.at(index);
        // Each tab is the action of its own button, which a screen reader hears as a tab.
        auto *action = new QWidgetAction(m_actions);
        action->setIcon(item.image);
        action->setText(item.label);
        action->setObjectName(item.identifier);
        action->setCheckable(true);
        auto *button = new PageTabButton;
        button->setIconSize(QSize(32, 32));
        button->setDefaultAction(action);
        action->setDefaultWidget(button);
        connect(action, &QAction::triggered, this, [this, index] { select(index); });
        // However a tab comes to be checked (a screen reader may toggle its button), its
        // page shows.
        const auto chosen = [this, index](bool checked) {
            if (checked)
                select(index);
        };
        connect(action, &QAction::toggled, this, chosen);
        connect(button, &QToolButton::toggled, this, chosen);
        if (m_toolbar)
            m_toolbar->addAction(action);
    }
    // Reset first: were 0 still selected, select(0) would return early and the new first page
    // would not show.
    m_selected = -1;
    if (!m_items.isEmpty())
        select(0);
}

void AnimatedTabViewController::installToolbar(QMainWindow *window)
{
    if (!m_toolbar) {
        m_toolbar = new QToolBar(window);
        m_toolbar->setObjectName(QStringLiteral("AnimatedTabViewController.toolbar"));
        m_toolbar->setMovable(false);
        m_toolbar->setFloatable(false);
        m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_toolbar->setIconSize(QSize(32, 32));
        // Keeps the window's context menu from offering to hide the tabs.
        m_toolbar->toggleViewAction()->setVisible(false);
        m_toolbar->addActions(m_actions->actions());
        // The keys that go from tab to tab, forwards and backwards, round at the ends.
        const auto step = [this](int by) {
            // Adding the count keeps the left side of % from going negative. With four tabs,
            // forwards from 3 gives (3 + 1 + 4) % 4 = 0 and backwards from 0 gives (0 - 1 + 4) % 4
            // = 3.
            if (!m_items.isEmpty())
                select((std::max(m_selected, 0) + by + int(m_items.size())) % int(m_items.size()));
        };
        const QKeySequence forwards[]
            = { QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown) };
        // Qt reports Shift+Tab as Key_Backtab, so both spellings are bound.
        const QKeySequence backwards[] = { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp) };
        for (const QKeySequence &keys : forwards)
            connect(new QShortcut(keys, window), &QShortcut::activated, this, [step] { step(1); });
        for (const QKeySequence &keys : backwards)
            connect(new QShortcut(keys, window), &QShortcut::activated, this, [step] { step(-1); });
    }
    window->addToolBar(Qt::TopToolBarArea, m_toolbar);
    window->setUnifiedTitleAndToolBarOnMac(true);
    // The first tab's size, without animation.
    if (m_selected >= 0) {
        view()->resize(m_items.at(m_selected).viewController->view()->size());
        window->resize(windowSizeFor(m_items.at(m_selected).viewController));
    }
}

void AnimatedTabViewController::select(int index)
{
    if (index < 0 || index >= m_items.size() || index == m_selected)
        return;
    const int previous = m_selected;
    AbstractViewController *from = m_selected >= 0 ? m_items.at(m_selected).viewController : nullptr;
    // Set before setChecked: that emits toggled, which calls select again, and the second call
    // ends only because index already equals m_selected.
    m_selected = index;
    const QList<QAction *> actions = m_actions->actions();
    if (index < actions.size())
        actions.at(index)->setChecked(true);
    transition(from, m_items.at(index).viewController);
    for (int changed : { previous, index }) {
        auto *action
            = changed >= 0 && changed < actions.size() ? qobject_cast<QWidgetAction *>(actions.at(changed)) : nullptr;
        if (auto *button = action ? qobject_cast<PageTabButton *>(action->defaultWidget()) : nullptr)
            button->noteSelectionChanged();
    }
}

QSize AnimatedTabViewController::windowSizeFor(AbstractViewController *incoming) const
{
    // Sizes are kept by class name, so two tabs of one class would share one.
    const QString name = QString::fromLatin1(incoming->metaObject()->className());
    const QSize content = m_tabViewSizes.contains(name) ? m_tabViewSizes.value(name) : incoming->view()->size();
    // isVisibleTo also holds before the window is first shown, when isVisible would be false and
    // the toolbar's height would be left out.
    const bool toolbar = m_toolbar && m_toolbar->isVisibleTo(m_toolbar->parentWidget());
    // Every tab's button shows, however large the font makes them.
    const int width = toolbar ? std::max(content.width(), m_toolbar->sizeHint().width()) : content.width();
    // A 400 x 300 page under a toolbar hinting 420 x 60 asks for 420 x 360.
    return {width, content.height() + (toolbar ? m_toolbar->sizeHint().height() : 0)};
}

void AnimatedTabViewController::transition(AbstractViewController *from, AbstractViewController *to)
{
    // Taken before the resize below can change the outgoing view.
    if (from && from->isViewLoaded())
        m_tabViewSizes.insert(QString::fromLatin1(from->metaObject()->className()), from->view()->size());

    QWidget *window = view()->window();
    // A view outside any window is its own window(), hence the comparison. A visible window is
    // animated, a hidden one takes the size at once, and the first page, with no from, leaves the
    // sizing to installToolbar.
    if (from && window && window != view() && window->isVisible()) {
        const QSize target = windowSizeFor(to);
        // Stopping deletes the old animation; the new one starts from wherever the window had got
        // to.
        if (m_animation)
            m_animation->stop();
        m_animation = new QPropertyAnimation(window, "geometry", this);
        m_animation->setDuration(animationDuration);
        m_animation->setStartValue(window->geometry());
        // The top-left corner stays: the window grows or shrinks downwards and to the right.
        m_animation->setEndValue(QRect(window->geometry().topLeft(), target));
        m_animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else if (from && window && window != view()) {
        window->resize(windowSizeFor(to));
    }
    show(to);
}

void AnimatedTabViewController::show(AbstractViewController *controller)
{
    // Called for its effect: m_layout exists only once loadView has run.
    view();
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *shown = item->widget())
            shown->hide();
        // Deletes the layout's item only; the page stays a hidden child of the host, ready for the
        // next visit.
        delete item;
    }
    QWidget *incoming = controller->view();
    // Centred when the toolbar makes the window wider than the tab.
    m_layout->addWidget(incoming, 0, Qt::AlignHCenter);
    incoming->show();
}

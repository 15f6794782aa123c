// The sidebar filled from a store with a few of everything, light and dark. With
// ZUVO_SCREENSHOTS_DIR set the pictures are saved there to be looked at.
#include "SidebarViewFixture.h"

#include "Modules/Sidebar/Views/SidebarOutlineView.h"
#include "Modules/Sidebar/Views/SidebarSearchField.h"
#include "Modules/Sidebar/Views/SidebarView.h"
#include "NetworkKit/JiraAPIClient.h"
#include "ScreenshotGallery.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The scripted fetch steps stay unanswered throughout this class, so each picture shows only what
// the store held. makeSidebar overwrites module and delegate, which means outline() and indexOf()
// serve the sidebar built last.
class SidebarScreenshots : public SidebarViewTest
{
protected:
    // The sidebar as a window shows it: a board selected, folders and projects open.
    QWidget *makeSidebar(const std::function<void()> &arrange = {})
    {
        module = SidebarWireframe::createModule(
            sidebarClient(AccountType::cloud, std::make_shared<SidebarSiteSession>()), store, site.maker());
        delegate = std::make_shared<RecordingSidebarDelegate>();
        module.presenter->setDelegate(delegate);
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout is already installed on the page, so adding the widget also makes the page
        // its parent.
        layout->addWidget(module.viewController);
        module.viewController->loadViewIfNeeded();
        module.presenter->synchronize();
        // Queued presenter calls have to run first, because the rows below are looked up by name.
        settle();
        for (const QString &name : { u"Tools"_s, u"Web"_s, u"Mobile"_s })
            outline()->expand(indexOf(name));
        module.presenter->treeController()->setSelectionIndexPath(indexOf(u"Release board"_s));
        // Runs last so that a test can override the selection made above, as the context row
        // picture does with an empty index path.
        if (arrange)
            arrange();
        return page;
    }
};

TEST_F(SidebarScreenshots, TheSidebarLightAndDark)
{
    const QList<QImage> images = ScreenshotGallery::capture(
        { u"sidebar"_s, [this] { return makeSidebar(); }, QSize(260, 600), nullptr });
    // Fatal on purpose: the pixel comparison below indexes both images.
    ASSERT_EQ(images.size(), 2);
    for (const QImage &image : images)
        EXPECT_FALSE(image.isNull());
    EXPECT_NE(images[0].pixel(20, 20), images[1].pixel(20, 20)) << "the dark look differs";
}

TEST_F(SidebarScreenshots, ASearchAndAContextMenuRow)
{
    ScreenshotGallery::capture({ u"sidebar-search"_s,
        [this] {
            return makeSidebar([this] {
                module.viewController->rootView()->searchField()->setText(u"boa"_s);
                // Gives work queued by the new search text a chance to finish before the picture
                // is taken.
                settle();
            });
        },
        QSize(260, 300), nullptr });
    ScreenshotGallery::capture({ u"sidebar-context-row"_s,
        [this] {
            return makeSidebar([this] {
                outline()->setBorderedRow(indexOf(u"Bugs"_s));
                // An empty path clears the selection, leaving the bordered row as the one that is
                // marked.
                module.presenter->treeController()->setSelectionIndexPath({});
            });
        },
        QSize(260, 600), nullptr });
}

} // namespace

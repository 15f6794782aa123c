#pragma once

#include "ScreenshotGallery.h"

#include "Model/ZuvoModel.h"
#include "Store/CoreDataStackController.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A screen rendered against a store of its own (the one the modules reach), in the Fusion
// style with the gallery's light palette (parameter false) or dark one (true). Images are
// saved where ZUVO_SCREENSHOTS_DIR points, when it is set, as "<screen>-<moment>-<light|dark>".
class StoreScreenTest : public ::testing::TestWithParam<bool>
{
protected:
    explicit StoreScreenTest(QString screen) : m_screen(std::move(screen)) { }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_stack = std::make_unique<CoreDataStackController>(
            CoreDataStackController::Folders { m_dir.filePath(QStringLiteral("old")), m_dir.filePath(QStringLiteral("new")) },
            zuvoModel());
        ASSERT_TRUE(m_stack->isLoaded());
        CoreDataStackController::setCurrent(m_stack.get());
        m_palette = QApplication::palette();
        m_style = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(dark() ? ScreenshotGallery::darkPalette() : ScreenshotGallery::lightPalette());
    }

    // Subclasses drop their screen first, then call this.
    void TearDown() override
    {
        QApplication::setPalette(m_palette);
        QApplication::setStyle(QStyleFactory::create(m_style));
        CoreDataStackController::setCurrent(nullptr);
        m_stack.reset();
    }

    bool dark() const { return GetParam(); }

    QString name(const char *moment) const
    {
        return QStringLiteral("%1-%2-%3").arg(m_screen, QLatin1String(moment), dark() ? u"dark" : u"light");
    }

    void save(const QImage &image, const char *moment) const
    {
        ASSERT_FALSE(image.isNull()) << moment;
        const QString folder = qEnvironmentVariable("ZUVO_SCREENSHOTS_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(QDir(folder).filePath(name(moment) + QStringLiteral(".png"))));
    }

    std::unique_ptr<CoreDataStackController> m_stack;

private:
    QString m_screen;
    QTemporaryDir m_dir;
    QPalette m_palette;
    QString m_style;
};

#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsZebEditPanelWidget.h"
#include "KsZebEditTranslations.h"
#include "KsZebPageTurningWidget.h"
#include "KsZebTimeLineWidget.h"
#include "PictureCompare.h"
#include "Slider.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Saves the widget beside the test for a look and tells how many colours it shows.
int saveShot(QWidget &widget, const char *name)
{
    const QImage image = widget.grab().toImage();
    const QString file = QDir::current().filePath(QStringLiteral("screenshot_%1.png").arg(name));
    EXPECT_TRUE(image.save(file)) << file.toStdString();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

// The ruler paints no background of its own: shown, as in the editor, on the timeline's grey.
struct RulerOnBack
{
    QWidget back;
    KsZebTimeLineWidget *ruler;
    explicit RulerOnBack(const KsZebTimeLineData &model)
    {
        back.setStyleSheet("background-color: #222222;");
        auto *layout = new QVBoxLayout(&back);
        layout->setContentsMargins(0, 0, 0, 0);
        ruler = new KsZebTimeLineWidget(1.0, QSize(1280, 30), 0, &back);
        layout->addWidget(ruler);
        ruler->setTimeLineData(model);
    }
};

} // namespace

TEST(Screenshots, ToolbarEnabledAndDisabled)
{
    // The toolbar as the user sees it: with the editor's texts, so the picture shows no key.
    initEditorTranslations();
    QTranslator texts;
    ASSERT_TRUE(texts.load(QStringLiteral(":/TavoZebEdit_zh_CN.qm")));
    QCoreApplication::installTranslator(&texts);
    KsZebTimeLineData model;
    model.setGeometry(0, 1280, 0, 768000);
    KsZebEditPanelWidget panel(model, 1.0);
    panel.setStyleSheet("KsZebEditPanelWidget{background-color: #2b2b2b;}");
    panel.resize(1280, panel.height());
    panel.resetZoom();
    const QImage enabled = panel.grab().toImage();
    EXPECT_GT(saveShot(panel, "timeline_toolbar_enabled"), 3);
    panel.setAllButtonsEnabled(false);
    EXPECT_GT(saveShot(panel, "timeline_toolbar_disabled"), 3);
    // The undo button's picture changes to its disabled one.
    const QRect undo = panel.button(0)->geometry();
    EXPECT_NE(panel.grab().toImage().copy(undo), enabled.copy(undo));
}

// Undo, redo, split, delete, zoom out, zoom in and export each show their own symbol, in
// each state: the toolbar as the editor draws it, button by button.
TEST(Screenshots, ToolbarButtonsOfDifferentMeaningLookDifferent)
{
    KsZebTimeLineData model;
    model.setGeometry(0, 1280, 0, 768000);
    KsZebEditPanelWidget panel(model, 1.0);
    panel.setStyleSheet("KsZebEditPanelWidget{background-color: #2b2b2b;}");
    panel.resize(1280, panel.height());
    panel.show();
    const QVector<QPair<QString, QPushButton *>> buttons { { "undo", panel.button(0) }, { "redo", panel.button(1) },
        { "split", panel.button(2) }, { "delete", panel.button(3) }, { "export", panel.button(4) },
        { "zoom out", panel.zoomSlider()->button("slice_zoomout") },
        { "zoom in", panel.zoomSlider()->button("slice_zoomin") } };
    for (bool enabled : { true, false }) {
        PictureCompare::Named pictures;
        for (const auto &b : buttons) {
            ASSERT_NE(b.second, nullptr) << b.first.toStdString();
            b.second->setEnabled(enabled);
            pictures.append({ b.first, b.second->grab().toImage() });
        }
        const QStringList faults = PictureCompare::lookAlike(pictures, 0.01);
        EXPECT_TRUE(faults.isEmpty()) << (enabled ? "enabled: " : "disabled: ") << faults.join(", ").toStdString();
    }
}

TEST(Screenshots, RulerAtLevelsOneAndTwentyOne)
{
    for (int level : { 1, 21 }) {
        KsZebTimeLineData model;
        model.sharedData()->currentLevel = level;
        model.setGeometry(0, 1280, 0, 768000);
        model.setLength(2000000, false);
        RulerOnBack r(model);
        r.back.resize(1280, 30);
        EXPECT_GT(saveShot(r.back, level == 1 ? "timeline_ruler_level1" : "timeline_ruler_level21"), 3);
    }
}

TEST(Screenshots, PageBar)
{
    KsZebTimeLineData model;
    model.setGeometry(0, 1280, 0, 768000);
    model.setLength(1536000, false);
    model.translate(200000);
    KsZebPageTurningWidget bar(model, 1.0);
    bar.resize(1290, 52);
    bar.show();
    bar.updateScrollBar();
    EXPECT_GT(saveShot(bar, "timeline_page_bar"), 1);
}

/*
 * Builds a host window holding one pointer-size slider, scaled from 86 x 8 and placed at (100,
 * 100). It shows the window, then finds the slider's bubble window, size dot and hide timer by
 * name or type, asserting that each exists. The mouse helpers move the real cursor and send the
 * event straight to the slider, so tests work in slider coordinates. makeSlider can be called
 * again to rebuild at another scale; resetting host destroys the previous window and the slider in
 * it.
 */
#pragma once

#include "KsZebCustomHSlider.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

// A shown 86 x 8 pointer-size slider inside a plain window, with its bubble, dot and timer.
class SliderFixture : public ::testing::Test
{
protected:
    void makeSlider(double scale)
    {
        host = std::make_unique<QWidget>();
        host->resize(300, 200);
        host->move(200, 300);
        slider = new KsZebCustomHSlider(scale, host.get());
        // int truncates each dimension, so at scale 0.8 the slider is 68 x 6 (from 68.8 x 6.4).
        slider->setGeometry(100, 100, int(86 * scale), int(8 * scale));
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        bubble = slider->findChild<QWidget *>("w")->window();
        dot = slider->findChild<QWidget *>("m_pBubbleWidget");
        timer = slider->findChild<QTimer *>();
        // Confirms the bubble is its own top-level window rather than the host.
        ASSERT_NE(bubble, slider->window());
        ASSERT_NE(dot, nullptr);
        ASSERT_NE(timer, nullptr);
    }
    void SetUp() override { makeSlider(1.0); }

    // The pointer really is where the event says: the press handler asks the cursor.
    void mouse(QEvent::Type type, const QPoint &local, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const QPoint global = slider->mapToGlobal(local);
        QCursor::setPos(global);
        QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    }
    void press(const QPoint &local) { mouse(QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton); }
    void drag(const QPoint &local) { mouse(QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton); }
    void release(const QPoint &local) { mouse(QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton); }
    // For the 86 x 8 slider this is (43, 4).
    QPoint centre() const { return QPoint(slider->width() / 2, slider->height() / 2); }

    std::unique_ptr<QWidget> host;
    KsZebCustomHSlider *slider = nullptr;
    QWidget *bubble = nullptr;
    QWidget *dot = nullptr;
    QTimer *timer = nullptr;
};

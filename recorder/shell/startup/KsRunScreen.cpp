/*
 * Decides whether the recorder runs on an interactive board. The board library in the program
 * folder is asked first, and the touch metrics are read only when it says no. BoardDecision
 * applies the rule, and the touch count is logged as one byte.
 */
#include "KsRunScreen.h"

#include "BoardDecision.h"
#include "BoardInfoLibrary.h"
#include "TavoPaths.h"

#include <QDebug>

namespace KsRunScreen {

bool decide(bool boardLibrarySaysBoard, const TouchMetrics &touch)
{
    const bool board = BoardDecision::decide(boardLibrarySaysBoard, touch);
    qDebug() << "KsRunScreen::isRunScreen"
             << "max touches" << quint8(touch.maxTouches);
    return board;
}

bool isRunScreen()
{
    const bool board = BoardInfoLibrary::queryBoardInfo(BoardInfoLibrary::libraryPath(TavoPaths::programDir()));
    return decide(board, board ? TouchMetrics() : TouchMetrics::read());
}

} // namespace KsRunScreen

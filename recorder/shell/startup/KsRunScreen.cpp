#include "KsRunScreen.h"

#include "BoardInfoLibrary.h"
#include "TavoPaths.h"

#include <QDebug>

namespace KsRunScreen {

bool decide(bool boardLibrarySaysBoard, const TouchMetrics &touch)
{
    if (boardLibrarySaysBoard)
        return true;
    if (!(touch.digitizer & (TouchMetrics::IntegratedTouch | TouchMetrics::ExternalTouch)))
        return false;
    // Fewer than six touches is an ordinary touch screen; 255 is the "no limit" placeholder
    // some drivers report.
    const quint8 touches = quint8(touch.maxTouches);
    qDebug() << "KsRunScreen::isRunScreen"
             << "max touches" << touches;
    return touches >= 6 && touches <= 254;
}

bool isRunScreen()
{
    const bool board = BoardInfoLibrary::queryBoardInfo(BoardInfoLibrary::libraryPath(TavoPaths::programDir()));
    return decide(board, board ? TouchMetrics() : TouchMetrics::read());
}

} // namespace KsRunScreen

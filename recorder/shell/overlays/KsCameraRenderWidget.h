#pragma once

#include "KsCameraFrame.h"

#include <QMutex>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <memory>

class QOpenGLShaderProgram;
class QOpenGLTexture;

// Draws I420 camera pictures: the three planes go up as one-channel textures and a fragment
// shader turns them into RGB. It keeps a reference on the camera module's copy of the picture,
// so the pixels it draws cannot change or vanish under it.
class KsCameraRenderWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit KsCameraRenderWidget(QWidget *parent = nullptr);
    ~KsCameraRenderWidget() override;

    // Frames taken and frames drawn since construction; a frame replaced before it was
    // drawn counts as skipped.
    quint64 receivedFrames() const { return m_received; }
    quint64 drawnFrames() const { return m_drawn; }

public slots:
    void slotReceiveVideoFrame(void *ptr, int width, int height);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void uploadPlane(QOpenGLTexture *texture, int unit, const uchar *pixels, int width, int height, GLenum format);

    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLBuffer m_vertexBuffer;
    int m_texY = -1;
    int m_texU = -1;
    int m_texV = -1;
    std::unique_ptr<QOpenGLTexture> m_textureY;
    std::unique_ptr<QOpenGLTexture> m_textureU;
    std::unique_ptr<QOpenGLTexture> m_textureV;
    GLuint m_idY = 0;
    GLuint m_idU = 0;
    GLuint m_idV = 0;
    int m_width = 0;
    int m_height = 0;
    KsCameraFrame m_frame;
    QMutex m_mutex;
    bool m_redChannel = false;
    quint64 m_received = 0;
    quint64 m_drawn = 0;
};

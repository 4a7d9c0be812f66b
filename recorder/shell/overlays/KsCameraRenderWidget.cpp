#include "KsCameraRenderWidget.h"

#include <QDebug>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

namespace {

const char *const kVertexShader = "attribute mediump vec4 vertexIn;             attribute mediump vec2 textureIn;     "
                                  "varying mediump vec2 textureOut;      void main(void)               {              "
                                  "                   gl_Position = vertexIn;         textureOut = textureIn;     }";

const char *const kFragmentShader
    = "varying mediump  vec2 textureOut;             uniform sampler2D tex_y;     uniform sampler2D tex_u;     uniform "
      "sampler2D tex_v;     void main(void)     {         mediump vec3 yuv;         mediump vec3 rgb;         yuv.x = "
      "texture2D(tex_y, textureOut).r;         yuv.y = texture2D(tex_u, textureOut).r - 0.5;         yuv.z = "
      "texture2D(tex_v, textureOut).r - 0.5;         rgb = mat3( 1,       1,         1,                     0,       "
      "-0.39465,  2.03211,                     1.13983, -0.58060,  0) * yuv;         gl_FragColor = vec4(rgb, 1);     "
      "}";

// A quad over the whole widget: four positions, then their texture coordinates.
const GLfloat kVertices[] = {
    -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, // positions
    0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, // texture coordinates
};

#ifndef GL_RED
#define GL_RED 0x1903
#endif

} // namespace

KsCameraRenderWidget::KsCameraRenderWidget(QWidget *parent)
    : QOpenGLWidget(parent)
    , m_vertexBuffer(QOpenGLBuffer::VertexBuffer)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

KsCameraRenderWidget::~KsCameraRenderWidget()
{
    // GL objects go with the context that made them.
    makeCurrent();
    m_textureY.reset();
    m_textureU.reset();
    m_textureV.reset();
    m_program.reset();
    m_vertexBuffer.destroy();
    doneCurrent();
}

void KsCameraRenderWidget::slotReceiveVideoFrame(void *ptr, int width, int height)
{
    // Only the camera module's own copies are drawn: a bare pointer that is no longer (or
    // never was) one of them may point at freed or refilled memory.
    KsCameraFrame frame = KsCameraFrame::find(ptr);
    if (frame.isNull() || width <= 0 || height <= 0 || width % 2 || height % 2)
        return;
    if (qint64(frame.size()) < qint64(width) * height * 3 / 2) {
        qWarning() << "KsCameraRenderWidget::slotReceiveVideoFrame: frame smaller than" << width << "x" << height;
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_frame = frame;
        m_width = width;
        m_height = height;
        ++m_received;
    }
    update();
}

void KsCameraRenderWidget::initializeGL()
{
    initializeOpenGLFunctions();
    glEnable(GL_DEPTH_TEST);
    m_redChannel = context()->functions()->hasOpenGLFeature(QOpenGLFunctions::TextureRGFormats);

    m_vertexBuffer.create();
    m_vertexBuffer.bind();
    m_vertexBuffer.allocate(kVertices, sizeof(kVertices));

    m_program = std::make_unique<QOpenGLShaderProgram>();
    if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader)
        || !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader))
        qWarning() << "KsCameraRenderWidget::initializeGL: shader compile failed" << m_program->log();
    m_program->bindAttributeLocation("vertexIn", 0);
    m_program->bindAttributeLocation("textureIn", 1);
    if (!m_program->link())
        qWarning() << "KsCameraRenderWidget::initializeGL: link failed" << m_program->log();
    m_program->bind();
    m_program->enableAttributeArray(0);
    m_program->enableAttributeArray(1);
    m_program->setAttributeBuffer(0, GL_FLOAT, 0, 2, 2 * sizeof(GLfloat));
    m_program->setAttributeBuffer(1, GL_FLOAT, 8 * sizeof(GLfloat), 2, 2 * sizeof(GLfloat));
    m_texY = m_program->uniformLocation("tex_y");
    m_texU = m_program->uniformLocation("tex_u");
    m_texV = m_program->uniformLocation("tex_v");

    for (auto *texture : { &m_textureY, &m_textureU, &m_textureV }) {
        *texture = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
        (*texture)->create();
    }
    m_idY = m_textureY->textureId();
    m_idU = m_textureU->textureId();
    m_idV = m_textureV->textureId();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void KsCameraRenderWidget::uploadPlane(
    QOpenGLTexture *texture, int unit, const uchar *pixels, int width, int height, GLenum format)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture->textureId());
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void KsCameraRenderWidget::paintGL()
{
    QMutexLocker lock(&m_mutex);
    if (m_frame.isNull() || !m_program)
        return;
    const GLenum format = m_redChannel ? GL_RED : GL_LUMINANCE;
    const uchar *y = m_frame.data();
    const int w = m_width;
    const int h = m_height;
    // Plane rows follow each other without padding; the default 4-byte row alignment would
    // shear chroma planes whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With the depth test on, a quad at the same depth as the last one fails GL_LESS unless
    // the depth buffer is fresh; the framebuffer is not always cleared between paints (a
    // grab, or an invalidation that keeps its contents), and the picture would freeze.
    glClear(GL_DEPTH_BUFFER_BIT);
    m_program->bind();
    m_vertexBuffer.bind();
    m_program->enableAttributeArray(0);
    m_program->enableAttributeArray(1);
    m_program->setAttributeBuffer(0, GL_FLOAT, 0, 2, 2 * sizeof(GLfloat));
    m_program->setAttributeBuffer(1, GL_FLOAT, 8 * sizeof(GLfloat), 2, 2 * sizeof(GLfloat));
    uploadPlane(m_textureY.get(), 0, y, w, h, format);
    uploadPlane(m_textureU.get(), 1, y + w * h, w / 2, h / 2, format);
    uploadPlane(m_textureV.get(), 2, y + w * h * 5 / 4, w / 2, h / 2, format);
    m_program->setUniformValue(m_texY, 0);
    m_program->setUniformValue(m_texU, 1);
    m_program->setUniformValue(m_texV, 2);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    ++m_drawn;
}

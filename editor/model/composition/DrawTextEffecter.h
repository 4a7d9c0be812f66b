#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class IKsVideoFrame;
struct AVFilterContext;
struct AVFilterGraph;

// One drawtext filter graph (buffer -> drawtext -> buffersink) for pictures of one size and
// pixel format. Every option reaches the filter through av_opt_set on the filter made by name,
// never through a graph description, so title text and font names cannot add filters.
class DrawTextEffecter
{
public:
    struct Settings
    {
        QString text;
        int width = 0;
        int height = 0;
        int pixFmt = 0; // FFmpeg pixel format
        int timeBaseNum = 1;
        int timeBaseDen = 25;
        int aspectNum = 1;
        int aspectDen = 1;
        int x = 0;
        int y = 0;
        int lineSpacing = 0;
        uint32_t color = 0xffffffff; // R G B A from the high byte down
        float fontSize = 0;
        QString fontName;
        QString fontFile;
    };

    explicit DrawTextEffecter(const Settings &settings);
    ~DrawTextEffecter();
    DrawTextEffecter(const DrawTextEffecter &) = delete;
    DrawTextEffecter &operator=(const DrawTextEffecter &) = delete;

    // 0; -100 without a graph, -200 when no frame can be allocated, -1 when FFmpeg refuses the
    // picture. A drawn picture replaces frame; otherwise frame stays as it was.
    int apply(std::shared_ptr<IKsVideoFrame> &frame);

    // The build's result: 0, -12 without a graph, another negative code when a filter failed.
    int buildResult() const { return m_buildResult; }
    bool hasGraph() const { return m_graph != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int pixFmt() const { return m_pixFmt; }
    // The drawtext option as the filter holds it (empty without a graph).
    QString option(const char *name) const;

    // The x or y option text: a negative value counts from the far edge ("W-tw-33").
    static QString edgeExpression(const char *edge, int value);

private:
    int build(const Settings &settings);
    void freeGraph();

    AVFilterGraph *m_graph = nullptr;
    AVFilterContext *m_source = nullptr;
    AVFilterContext *m_drawtext = nullptr;
    AVFilterContext *m_sink = nullptr;
    int m_buildResult = 0;
    int m_width = 0;
    int m_height = 0;
    int m_pixFmt = -1;
};

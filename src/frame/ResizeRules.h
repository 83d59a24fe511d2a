#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

// How the main window's controls follow a change of the window's size. The
// rules always compute from remembered values (the layout memory), never from
// a control's current value, and remember what the control actually took.
// Everything here is in twips.
class ResizeRules
{
public:
    enum class Dim
    {
        Left,
        Top,
        Width,
        Height
    };
    enum class By
    {
        Width,
        HalfWidth,
        Height,
        Follow
    };

    struct Rule
    {
        QString control;
        Dim dim;
        By by;
        QString leader; // for By::Follow: the control whose new value is taken
    };

    static const std::vector<Rule>& table();

    // Design size of the window's working area, also its minimum.
    static constexpr int DesignWidth = 10740;
    static constexpr int DesignHeight = 6675;

    // Reads a control's dimension; sets it and answers what it took.
    using Getter = std::function<int(const QString& control, Dim dim)>;
    using Setter = std::function<int(const QString& control, Dim dim, int value)>;

    // Fills the layout memory with the window's size and every dimension the
    // table changes.
    void remember(int width, int height, const Getter& get);

    // Applies dw/dh relative to the remembered size, updating the memory.
    void apply(int newWidth, int newHeight, const Setter& set);

    int lastWidth() const { return m_lastWidth; }
    int lastHeight() const { return m_lastHeight; }
    int remembered(const QString& control, Dim dim) const;

private:
    static QString slot(const QString& control, Dim dim);
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    QHash<QString, int> m_values;
};

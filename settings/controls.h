#pragma once
// Small controls of the settings pages and the helpers that name and place them.
#include "ui/named.h"

#include <QByteArray>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <type_traits>

class QLineEdit;

namespace hv {

template <class W, class... Args>
W *control(QWidget *parent, const QString &name, int x, int y, int width, int height, Args &&...args)
{
    W *w = named(new W(std::forward<Args>(args)..., parent), name);
    w->setGeometry(x, y, width, height);
    return w;
}

// What a screen reader says for a control whose caption alone does not tell what it is for.
template <class W> W *spoken(W *w, const QString &name)
{
    w->setAccessibleName(name);
    return w;
}

// Puts the controls inside a page into the keyboard order a reader of the page expects: row by
// row, left to right, the controls of a group box together where the group stands.
void orderTabsByLayout(QWidget *page);

// Code that moves a slider must not look like the user moving it.
void setSliderQuietly(QSlider *slider, int value);
void setSliderRangeQuietly(QSlider *slider, int minimum, int maximum);

// A push button whose caption wraps onto several lines when the button is narrow.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A colour chooser showing its colour as a swatch; a click opens the colour dialog.
class ColourPicker : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int colour READ colour WRITE setColour)
public:
    explicit ColourPicker(QWidget *parent = nullptr);
    int colour() const { return m_bgr; } // 0x00BBGGRR
    void setColour(int bgr);
    // What the colour is for; a screen reader says it before the colour.
    void setPurpose(const QString &purpose);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void choose();
    void updateName();
    int m_bgr = 0;
    QString m_purpose;
};

// A plain area whose background is a colour.
class ColourSample : public QLabel {
    Q_OBJECT
public:
    explicit ColourSample(QWidget *parent = nullptr);
    int colour() const { return m_bgr; }
    void setColour(int bgr);
    void setPurpose(const QString &purpose);

private:
    void nameColour();

    int m_bgr = -1; // none shown yet
    QString m_purpose;
};

// A small preview of a picture file, scaled to fit; empty or unreadable bytes show nothing.
class PicturePreview : public QLabel {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget *parent = nullptr);
    void setPictureBytes(const QByteArray &bytes);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QPixmap m_picture;
};

// Sets the text of a one-line or multi-line edit box, whichever it is.
void setControlText(QWidget *w, const QString &text);

} // namespace hv

#pragma once
// The " 界面 " page: font sizes, italic, shape, background picture, colours, colour pick, city
// and start with the system.
#include "clockwindow/elements.h"
#include "settings/settingscontext.h"

#include <QWidget>
#include <array>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;
class QTimer;

namespace hv {

class ColourPicker;
class ColourSample;
class PicturePreview;

class AppearancePage : public QWidget {
    Q_OBJECT
public:
    AppearancePage(const SettingsContext &context, QWidget *parent = nullptr);

    // Pieces of the window's load, run by SettingsWindow in its order.
    void loadAutostart();
    void loadColours();
    void loadShape();
    void loadFontSizes();
    void loadItalic();
    void loadPreviewPicture();
    void loadPictureOn();
    void loadCity();

    void saveGeneral();
    void saveColours();
    void openPicture();
    void toggleAutostart();
    // Colour sample and pick. The sample is read while the window is on screen.
    void setSampling(bool on);
    void sampleColour();
    void pickColour();

    // A colour row: one element or the window background (no element).
    struct Row {
        int y;
        const char16_t *labelName, *caption, *pickerName, *defaultName;
        std::optional<Element> element;
        const char16_t *pickName; // null: no pick radio button on this row
        Key<Form::Number> key() const;
    };
    static const std::array<Row, 7> &rows(); // top to bottom

private:
    void buildFonts();
    void buildShape();
    void buildColours();
    void buildCity();
    void applyColour(const Row &row, int bgr);

    SettingsContext m_c;
    std::array<QLineEdit *, 6> m_fontBoxes{}; // by Element
    QCheckBox *m_italic = nullptr;
    std::array<QRadioButton *, 3> m_shapes{};
    PicturePreview *m_preview = nullptr;
    QCheckBox *m_pictureOn = nullptr;
    std::array<ColourPicker *, 7> m_pickers{};    // by row
    std::array<QLabel *, 7> m_rowLabels{};        // by row
    std::array<QRadioButton *, 7> m_pickRadios{}; // by row, null where there is none
    ColourSample *m_sample = nullptr;
    QLineEdit *m_city = nullptr;
    QCheckBox *m_autostart = nullptr;
    QTimer *m_sampleTimer = nullptr;
};

} // namespace hv

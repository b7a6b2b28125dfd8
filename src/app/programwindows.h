#pragma once

#include <QStringList>
#include <memory>

namespace gd {

class TForm1;
class Tlistform;
class TForm2;
class TForm9;
class Tvi;
class TForm10;
class TFormflash;
class Tvideoform;
class TResForm;
class TScEdit;

// Every window of the program, created once in a fixed order and kept to
// the end: the main window first; the effects list before the project load;
// the distribution dialog before the build progress window, whose creation
// sets the dialog's default output folder. The editor creates them all at
// start. The settings box and the installed saver ("/c", "/p", "/s", and
// "/a", which ends at once) show only the main window: they load the project
// where the progress window would be created and make the other windows,
// all of them in the same order, only when one is first asked for. Shortly
// after it is shown, the settings box has the installed slide show's first
// frame made for the next "/s" (prepareFirstSlideFrame).
class ProgramWindows {
public:
    explicit ProgramWindows(const QStringList& arguments);
    ~ProgramWindows();

    TForm1& mainWindow() const { return *m_form1; }
    Tlistform& effectsList() { return made(m_listform); }
    TForm2& slideShowPreview() { return made(m_form2); }
    TForm9& distributionDialog() { return made(m_form9); }
    Tvi& hiddenMessageWindow() { return made(m_vi); }
    TForm10& buildProgress() { return made(m_form10); }
    TFormflash& flashPlayer() { return made(m_formflash); }
    Tvideoform& videoPlayer() { return made(m_videoform); }
    TResForm& texturePreparation() { return made(m_resform); }
    TScEdit& sceneEditor() { return made(m_scedit); }

    // Object names in creation order, for checks of the start-up order.
    const QStringList& creationOrder() const { return m_creationOrder; }

private:
    template <typename Window, typename... Args>
    std::unique_ptr<Window> create(Args&&... args);
    // The windows after the main one, unless they exist.
    void createOtherWindows();
    template <typename Window>
    Window& made(const std::unique_ptr<Window>& window)
    {
        createOtherWindows();
        return *window;
    }

    QStringList m_creationOrder;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<Tlistform> m_listform;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<TForm9> m_form9;
    std::unique_ptr<Tvi> m_vi;
    std::unique_ptr<TForm10> m_form10;
    std::unique_ptr<TFormflash> m_formflash;
    std::unique_ptr<Tvideoform> m_videoform;
    std::unique_ptr<TResForm> m_resform;
    std::unique_ptr<TScEdit> m_scedit;
};

} // namespace gd

/*
 * Builds the program's windows and keeps them until the end. The constructor starts decoding the
 * first slide, creates the main window and hands the decode to it. It then creates the remaining
 * windows only in a running editor, and after that runs the project load. Every window made
 * through create() appends its object name to m_creationOrder. The later windows are created all
 * at once, by the constructor or by the first accessor call.
 */
#include "app/programwindows.h"

#include "app/firstslidedecode.h"
#include "app/hiddenmessagewindow.h"
#include "app/mainwindow.h"
#include "app/runmode.h"
#include "distribution/buildprogresswindow.h"
#include "distribution/distributiondialog.h"
#include "editors/effectslistwindow.h"
#include "playback/flashplayerwindow.h"
#include "playback/slideshowpreviewwindow.h"
#include "playback/texturepreparationwindow.h"
#include "playback/videoplayerwindow.h"
#include "sceneeditor/sceneeditordialog.h"

#include "base/folders.h"

#include <QTimer>

namespace gd {

namespace {
constexpr int PrepareFrameDelayMs = 500;
} // namespace

template <typename Window, typename... Args>
std::unique_ptr<Window> ProgramWindows::create(Args&&... args)
{
    auto window = std::make_unique<Window>(std::forward<Args>(args)...);
    // The name is recorded as soon as the window is constructed, so creationOrder() lists windows
    // in the order their constructors finished.
    m_creationOrder << window->objectName();
    return window;
}

ProgramWindows::ProgramWindows(const QStringList& arguments)
{
    // The decode starts here, before TForm1 is constructed, so it runs while the main window is
    // being built.
    std::optional<PendingSlide> firstSlide = startFirstSlideDecode(arguments, ExecutableFolders::ofRunningProgram());
    m_form1 = create<TForm1>(arguments);
    if (firstSlide)
        m_form1->adoptFirstSlideDecode(std::move(*firstSlide));
    // With "/a" keepsRunning() is false, so even the editor mode skips the other windows.
    if (m_form1->runMode() == RunMode::Editor && m_form1->keepsRunning())
        createOtherWindows();
    // Where the progress window's creation runs it (in the editor it does nothing).
    m_form1->loadInstalledProject();
    if (m_form1->runMode() == RunMode::Settings)
        // once the box is on the screen, so the worker does not hold up its first paint
        QTimer::singleShot(PrepareFrameDelayMs, m_form1.get(),
                           [folders = m_form1->folders()] { prepareFirstSlideFrame(folders); });
}

void ProgramWindows::createOtherWindows()
{
    // This guard lets each made() accessor call this method every time; only the first call
    // creates anything.
    if (m_listform)
        return;
    m_listform = create<Tlistform>();
    m_form2 = create<TForm2>();
    m_form1->attachSlidePreview(m_form2.get());
    m_form9 = create<TForm9>();
    m_vi = create<Tvi>();
    m_form10 = create<TForm10>(m_form9.get());
    m_formflash = create<TFormflash>();
    m_form1->attachFlashPreview(m_formflash.get());
    m_videoform = create<Tvideoform>();
    m_form1->attachVideoPreview(m_videoform.get());
    m_resform = create<TResForm>();
    m_form1->attachTexturePreparation(m_resform.get());
    m_scedit = create<TScEdit>();
    m_form1->attachWindows(m_listform.get(), m_scedit.get());
    // The progress dialog is attached only here because it needs m_form9 at construction and must
    // exist itself before the attach.
    m_form9->attachProgressDialog(m_form10.get());
    m_form1->attachDistributionDialog(m_form9.get());
}

// Destroyed in reverse order of creation.
ProgramWindows::~ProgramWindows()
{
    m_scedit.reset();
    m_resform.reset();
    m_videoform.reset();
    m_formflash.reset();
    m_form10.reset();
    m_vi.reset();
    m_form9.reset();
    m_form2.reset();
    m_listform.reset();
    m_form1.reset();
}

} // namespace gd

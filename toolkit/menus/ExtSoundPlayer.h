// The system sounds of menus ("MenuPopup" when a menu has opened,
// "MenuCommand" when a command is chosen), each played on a short-lived
// worker thread so that the UI thread never waits for the sound device.
#pragma once

#include <afx.h>
#include <afxmt.h>

class CExtSoundPlayer : public CObject
{
    DECLARE_DYNCREATE(CExtSoundPlayer)
public:
    // Sound kinds.
    enum : int
    {
        NO_SOUND = 0,
        MENU_POPUP = 1,
        MENU_POPUP_DONE = 2,
        MENU_COMMAND = 3
    };

    class CExtSoundPlayerAutoPtr
    {
    public:
        CExtSoundPlayerAutoPtr();
        virtual ~CExtSoundPlayerAutoPtr();
        CExtSoundPlayer* operator->() { return m_pPlayer; }

    private:
        CExtSoundPlayer* m_pPlayer;
    };

    class InternalSoundEventInitDone_t : public CEvent
    {
    public:
        InternalSoundEventInitDone_t() : CEvent(FALSE, TRUE) {}
    };

    CExtSoundPlayer() {}
    ~CExtSoundPlayer() override {}
    // Plays the sound of the kind; a request while a sound still plays is dropped.
    virtual void PlaySound(int nKind);

    // The worker count of sounds started (for tests).
    static LONG g_nStarted;
};

extern CExtSoundPlayer::CExtSoundPlayerAutoPtr g_SoundPlayer;
// The player's own: its ready event (auto reset, signalled while no worker
// plays) and the lock that serialises requests. Not for use outside the player.
extern CEvent g_evPlayerReady;
extern CCriticalSection g_csRequests;

// Plays a sound kind through the global player (the popup windows' sound hook).
void ExtRequestMenuSound(int nKind);

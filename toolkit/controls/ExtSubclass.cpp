/*
 * Replaces the platform controls of a dialog with toolkit objects in one walk over its direct
 * children. SubclassChildControls reads each child's class and style, CreateToolkitControl picks
 * the object, and CSelfDeleting ties that object's life to its window, so nobody else has to keep
 * or free it. Group boxes are only collected during the walk and are reordered once it is over.
 */
#include "toolkit/controls/ExtSubclass.h"

#include <new>

#include <vector>

#include "toolkit/controls/ExtButton.h"
#include "toolkit/controls/ExtCheckBox.h"
#include "toolkit/controls/ExtComboBox.h"
#include "toolkit/controls/ExtEdit.h"
#include "toolkit/controls/ExtGroupBox.h"
#include "toolkit/controls/ExtLabel.h"
#include "toolkit/controls/ExtProgressWnd.h"
#include "toolkit/controls/ExtScrollBar.h"

namespace {

// A toolkit control that deletes itself once its window is gone.
template <class T>
class CSelfDeleting : public T
{
protected:
    // PostNcDestroy is the last call a CWnd gets for its window. The base class must run before
    // the delete, and the object must come from new.
    void PostNcDestroy() override
    {
        T::PostNcDestroy();
        delete this;
    }
};

// The object for a child of the given class and style; null when the child stays a platform control.
CWnd* CreateToolkitControl(LPCTSTR lpszClass, DWORD dwStyle)
{
    // The comparison ignores case, so "Button" and "BUTTON" select the same object.
    if (lstrcmpi(lpszClass, _T("STATIC")) == 0)
        return new CSelfDeleting<CExtLabel>;
    if (lstrcmpi(lpszClass, _T("EDIT")) == 0)
        return new CSelfDeleting<CExtEdit>;
    if (lstrcmpi(lpszClass, _T("SCROLLBAR")) == 0)
        return new CSelfDeleting<CExtScrollBar>;
    if (lstrcmpi(lpszClass, _T("COMBOBOX")) == 0)
        return new CSelfDeleting<CExtComboBox>;
    if (lstrcmpi(lpszClass, _T("PROGRESS")) == 0)
        return new CSelfDeleting<CExtProgressWnd>;
    if (lstrcmpi(lpszClass, _T("BUTTON")) == 0) {
        // The low four bits hold the button type and the rest are modifiers: BS_AUTOCHECKBOX |
        // BS_PUSHLIKE is 0x1003, which masks to 3 and gives a check box.
        switch (dwStyle & 0x0F) {
            case BS_PUSHBUTTON:
            case BS_DEFPUSHBUTTON: return new CSelfDeleting<CExtButton>;
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_3STATE:
            case BS_AUTO3STATE: return new CSelfDeleting<CExtCheckBox>;
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON: return new CSelfDeleting<CExtRadioButton>;
            case BS_GROUPBOX: return new CSelfDeleting<CExtGroupBox>;
            default:
                // User, push-box and owner-drawn buttons are left alone.
                break;
        }
    }
    return NULL;
}

} // namespace

void SubclassChildControls(HWND hWndDialog)
{
    if (hWndDialog == NULL || !::IsWindow(hWndDialog))
        return;
    // Moving a group box during the walk would change the sibling order that GW_HWNDNEXT follows,
    // and a box sent to the end would be met again.
    std::vector<HWND> groupBoxes;
    for (HWND hWnd = ::GetWindow(hWndDialog, GW_CHILD); hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        TCHAR szClass[513] = _T("");
        ::GetClassName(hWnd, szClass, 512);
        DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, GWL_STYLE);
        // Read before subclassing, because attaching a toolkit button can replace the type bits
        // with BS_OWNERDRAW.
        bool bGroupBox = lstrcmpi(szClass, _T("BUTTON")) == 0 && (dwStyle & 0x0F) == BS_GROUPBOX;
        // A window can have only one permanent CWnd, so a child that already has one keeps it.
        // Such a child still counts as a group box below.
        if (CWnd::FromHandlePermanent(hWnd) == NULL) {
            CWnd* pWnd = NULL;
            try {
                pWnd = CreateToolkitControl(szClass, dwStyle);
            } catch (CException* e) {
                e->Delete();
                pWnd = NULL;
            } catch (std::bad_alloc&) {
                pWnd = NULL; // a failed allocation skips this child
            }
            if (pWnd != NULL) {
                // If attaching fails, no window will ever trigger PostNcDestroy, so the object is
                // deleted by hand. After success the window owns it.
                if (!pWnd->SubclassWindow(hWnd))
                    delete pWnd;
                else if (::IsWindowVisible(hWnd))
                    ::RedrawWindow(hWnd, NULL, NULL,
                                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW
                                       | RDW_ERASENOW);
            }
        }
        if (bGroupBox) {
            groupBoxes.push_back(hWnd);
            ::InvalidateRect(hWnd, NULL, TRUE);
        }
    }
    if (groupBoxes.empty())
        return;
    // Each box is placed behind the previous one, starting from the last child. With G1, A, G2, B
    // the order becomes A, B, G1, G2.
    HWND hWndAfter = ::GetWindow(::GetWindow(hWndDialog, GW_CHILD), GW_HWNDLAST);
    for (HWND hWnd : groupBoxes) {
        // A box that is already last cannot be inserted behind itself, so it stays and serves as
        // the next anchor.
        if (hWnd != hWndAfter)
            ::SetWindowPos(hWnd, hWndAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        hWndAfter = hWnd;
    }
}

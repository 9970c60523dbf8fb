// The shared controls by name (controls.h, address_ctrls.h, spin_ctrl.h,
// html_window.h), for a header that only points at them: a page's header
// includes this, its source the control's own header.
#pragma once

namespace Tev::Gui {

class MyBitmapButton;
class MyButton;
class MyCheckBox;
class MyChoice;
class MyGrid;
class MyListBox;
class MyListCtrl;
class MySpinButton;
class MyTextCtrl;

class MyIp6AddressCtrl;
class MyIpAddressCtrl;
class MyIpAnyAddressCtrl;
class MyPasswordCtrl;

class MySpinCtrl;

class MyHtmlWindow;
class MyHtmlWindowLinkEvent;
class MyLinkedHtmlWindow;

} // namespace Tev::Gui

/*
 * Chooses and constructs the editor for one row. An empty component stands for the setting as a
 * whole and is decided by the repeat count; otherwise the kind computed from setting and component
 * selects the class. The editor is returned without controls, so the caller still has to have them
 * created.
 */
#include "gui/settings_editor/make_editor.h"

#include "gui/settings_editor/core/editor_kind.h"
#include "gui/settings_editor/editors_by_kind.h"
#include "gui/settings_editor/repeating.h"
#include "gui/settings_editor/text_editors.h"
#include "tunevo/settings/setting_desc.h"

namespace PanelSettingsEditor2 {

using Tev::SharedPtr;

SharedPtr<CompEditorBase> make_component_editor(SettingsEditorBase* owner,
                                                const SharedPtr<Tev::Tunevo::Setting>& setting,
                                                const SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component,
                                                int4 position)
{
    // This test has to come first, since the switch below dereferences the component.
    if (component == nullptr) {
        if (whole_setting_editor_kind(setting->get_desc().get_repeat_count()) == EditorKind::repeating)
            return SharedPtr<CompEditorBase>(new RepeatingEditor(owner, setting));
        // A whole setting that does not repeat is edited as text, and the editor is given the
        // empty component as it is.
        return SharedPtr<CompEditorBase>(new StringEditor(owner, setting, component, position));
    }
    switch (editor_kind_for(*setting, *component)) {
    // The empty pointer means no row at all, so callers have to test the result before placing it,
    // as DlgRepeatLevel does.
    case EditorKind::none:
        return SharedPtr<CompEditorBase>();
    case EditorKind::boolean:
        return SharedPtr<CompEditorBase>(new BoolEditor(owner, setting, component, position));
    case EditorKind::floating:
        return SharedPtr<CompEditorBase>(new FloatEditor(owner, setting, component, position));
    case EditorKind::enumeration:
        return SharedPtr<CompEditorBase>(new EnumEditor(owner, setting, component, position));
    case EditorKind::choice:
        return SharedPtr<CompEditorBase>(new ChoiceEditor(owner, setting, component, position));
    case EditorKind::ssid:
        return SharedPtr<CompEditorBase>(new SsidEditor(owner, setting, component, position));
    case EditorKind::tls_key:
        return SharedPtr<CompEditorBase>(new TlsKeyEditor(owner, setting, component, position));
    case EditorKind::tls_certificate:
        return SharedPtr<CompEditorBase>(new TlsCertificateEditor(owner, setting, component, position));
    case EditorKind::integer:
        return SharedPtr<CompEditorBase>(new IntegerEditor(owner, setting, component, position));
    case EditorKind::ipv4:
        return SharedPtr<CompEditorBase>(new IpAddrEditor(owner, setting, component, position));
    case EditorKind::ipv6:
        return SharedPtr<CompEditorBase>(new IpAddr6Editor(owner, setting, component, position));
    case EditorKind::ip_any:
        return SharedPtr<CompEditorBase>(new IpAddrAnyEditor(owner, setting, component, position));
    case EditorKind::time_stamp:
        return SharedPtr<CompEditorBase>(new TimeStampEditor(owner, setting, component, position));
    // A kind without a case of its own falls back to the text editor. A newly added kind therefore
    // compiles and gets a text row until a case is written for it.
    default:
        return SharedPtr<CompEditorBase>(new StringEditor(owner, setting, component, position));
    }
}

} // namespace PanelSettingsEditor2

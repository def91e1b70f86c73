/*
 * Loads three player choices when the component wakes, and pushes them out to the audio gain, the
 * text catalogue and the switch labels. Each toggle flips its value in memory, stores it, then
 * runs the same apply step as loading does. Vibration is shared differently: other code reads this
 * component's own switch object through the service registry.
 */
#include "game/presentation/device_settings.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/text.hpp"

namespace orchard {

namespace {

void Show(const ObjectRef& label, const std::string& text) {
  if (GameObject* object = label.get())
    if (Text* shown = object->GetComponent<Text>()) shown->text = text;
}

}  // namespace

void DeviceSettings::Methods(MethodTable<DeviceSettings>& m) {
  m.add("OpenPanel", &DeviceSettings::OpenPanel);
  m.add("ToggleSound", &DeviceSettings::ToggleSound);
  m.add("ToggleVibration", &DeviceSettings::ToggleVibration);
  m.add("ToggleLanguage", &DeviceSettings::ToggleLanguage);
}

void DeviceSettings::VisitFields(FieldVisitor& v) {
  v.field("panel", panel);
  v.field("soundLabel", soundLabel);
  v.field("vibrationLabel", vibrationLabel);
  v.field("soundOn", soundOn);
  v.field("soundOff", soundOff);
  v.field("vibrationOn", vibrationOn);
  v.field("vibrationOff", vibrationOff);
}

void DeviceSettings::Awake() {
  if (const SettingsStore* store = runtime().services().get<SettingsStore>()) {
    sound_ = store->GetInt(kSoundKey, 1) != 0;
    vibration_.on = store->GetInt(kVibrationKey, 1) != 0;
    language_ = store->GetString(kLanguageKey, TextCatalogue::kChinese);
  }
  // The registry gets the address of a member, so later toggles show through it without
  // registering again, and OnDestroy has to take it out before the member is gone.
  runtime().services().add(&vibration_);
  apply();
}

void DeviceSettings::OnDestroy() {
  // Removes the service only while it is still this component's switch, so one registered since by
  // another instance stays in place.
  if (runtime().services().get<VibrationSwitch>() == &vibration_) runtime().services().remove<VibrationSwitch>();
}

void DeviceSettings::OpenPanel() {
  if (GameObject* shown = panel.get()) shown->SetActive(true);
}

void DeviceSettings::ToggleSound() {
  sound_ = !sound_;
  keep(kSoundKey, sound_);
  apply();
}

void DeviceSettings::ToggleVibration() {
  vibration_.on = !vibration_.on;
  keep(kVibrationKey, vibration_.on);
  apply();
}

void DeviceSettings::ToggleLanguage() {
  // Anything other than English turns to English, so two presses from Chinese end on Chinese
  // again.
  language_ = language_ == TextCatalogue::kEnglish ? TextCatalogue::kChinese : TextCatalogue::kEnglish;
  if (SettingsStore* store = runtime().services().get<SettingsStore>()) store->SetString(kLanguageKey, language_);
  apply();
}

// Without a store (a bare test runtime) the choice lasts this run.
void DeviceSettings::keep(const char* key, bool on) {
  if (SettingsStore* store = runtime().services().get<SettingsStore>()) store->SetInt(key, on ? 1 : 0);
}

// Sets every output from the current values, whichever one changed, so it can be repeated freely.
// An absent service or label is skipped.
void DeviceSettings::apply() {
  if (AudioSystem* audio = runtime().services().get<AudioSystem>()) audio->SetMasterGain(sound_ ? 1.0f : 0.0f);
  Show(soundLabel, sound_ ? soundOn : soundOff);
  Show(vibrationLabel, vibration_.on ? vibrationOn : vibrationOff);
  if (TextCatalogue* catalogue = runtime().services().get<TextCatalogue>()) {
    try {
      catalogue->Choose(language_);
    } catch (const TextCatalogueError& error) {
      // A kept choice this build has no words for (a later version's language): Chinese, as with none.
      runtime().log().Info(std::string("DeviceSettings: ") + error.what() + "; showing Chinese");
      // Changes only the value in memory; the stored language stays as it was until the next
      // ToggleLanguage, which then goes to English.
      language_ = TextCatalogue::kChinese;
      catalogue->Choose(language_);
    }
  }
}

}  // namespace orchard

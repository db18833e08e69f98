// The settings dialog and how a window opens it.
export { SettingsHost, openSettings, NATIVE_SETTINGS_EVENT } from './SettingsHost';
export { SettingsModal, type SettingsModalProps } from './SettingsModal';
export type { CategoryKey } from './categories';

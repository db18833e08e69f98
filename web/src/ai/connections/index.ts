export { aiRows } from './aiRows';
export { commitAiSettings } from './commitRegistry';
export { useAiModelCommand } from './useAiModelCommand';
export { useConnectionPicker } from './useConnectionPicker';

export { aiRows } from './aiRows';
export { commitAiSettings } from './commitRegistry';

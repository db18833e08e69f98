export { boot, RoleRoot } from './Boot';
export { routeFromQuery, ROLE_FLAGS } from './router';
export type { AppProps, BootRole, BootRoute, CompositionAppProps } from './router';
export { decodeQueryPayload, decodeQueryPayloadValue, encodeQueryPayload } from './queryPayload';
export { translate } from '../i18n';

import type { AppProps } from '../boot/router';
import { currentWindowLabel, windowRoleOfLabel } from '../windows/labels';
import { RolePlaceholder } from './RolePlaceholder';

export default function App(_props: AppProps) {
  return <RolePlaceholder role={windowRoleOfLabel(currentWindowLabel())} />;
}

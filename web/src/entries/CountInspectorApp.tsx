import { RolePlaceholder } from './RolePlaceholder';

export default function CountInspectorApp() {
  return <RolePlaceholder role="countInspector" />;
}

import { RolePlaceholder } from './RolePlaceholder';

export default function MermaidApp() {
  return <RolePlaceholder role="mermaid" />;
}

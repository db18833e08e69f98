import { RolePlaceholder } from './RolePlaceholder';

export default function PdfApp() {
  return <RolePlaceholder role="pdf" />;
}

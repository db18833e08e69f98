import { RolePlaceholder } from './RolePlaceholder';

export default function ExportPreviewApp() {
  return <RolePlaceholder role="exportPreview" />;
}
